#pragma once
// Writes a QImage as a GIF: Qt reads GIF but cannot write it. The image is reduced to
// one palette of at most 256 colours; pixels less than half opaque become the
// transparent index, the others are laid over a matte colour first, so the soft edge of
// a card or a bubble blends into what it is usually shown on instead of into black.
#include <QColor>
#include <QImage>
#include <QString>

namespace artgen {

struct GifOptions {
  QColor matte{30, 96, 56};  // the felt the picture is usually shown on
  // Error diffusion hides the steps of a wide gradient; on small, crisp pictures it only
  // adds grain, so they are mapped to the nearest colour.
  bool dither = false;
};

// Reduces the image to the palette it will have in the file (for the contact sheet and
// for checks), with the same rules as writeGif.
QImage quantize(const QImage& image, const GifOptions& options);

// Returns an empty string on success, else what went wrong.
QString writeGif(const QImage& image, const QString& path, const GifOptions& options);

}  // namespace artgen
