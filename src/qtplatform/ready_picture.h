#pragma once
// A picture kept as the pixels it decodes to, so that drawing it needs no decoding: a
// 16-byte header ("QPX1", then width, height and QImage format as 32-bit numbers in the
// machine's order); for a palette picture the number of colours and the colours (32-bit
// each); then the rows, each padded to four bytes. The art generator writes them from its
// own GIFs read back and held as the client holds them; the client draws them where they
// lie in its memory.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <cstdint>
#include <cstring>

namespace quorral {

inline constexpr char kReadyPictureMagic[4] = {'Q', 'P', 'X', '1'};
inline constexpr qsizetype kReadyPictureHeader = 16;
// From this many pixels an opaque picture is held as its palette and one byte a pixel.
inline constexpr qint64 kPalettePixels = 256 * 256;

// How the client holds a decoded GIF: a large opaque picture (a table cloth, a board) as
// its palette and one byte a pixel, a quarter of the memory, and drawing reads the palette
// pixel for pixel the same (a GIF has no more than 256 colours, so the palette is exact);
// any other 32-bit, premultiplied when it has see-through pixels.
inline QImage heldForm(const QImage& decoded) {
  if (decoded.isNull()) return decoded;
  if (decoded.hasAlphaChannel())
    return decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage opaque = decoded.convertToFormat(QImage::Format_RGB32);
  if (qint64{opaque.width()} * opaque.height() < kPalettePixels) return opaque;
  return opaque.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

namespace ready_picture_detail {
inline qsizetype rowBytes(int width, QImage::Format format) {
  const qsizetype bytes = format == QImage::Format_Indexed8 ? width : qsizetype(width) * 4;
  return (bytes + 3) / 4 * 4;
}
inline bool drawable(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ||
         format == QImage::Format_Indexed8;
}
}  // namespace ready_picture_detail

// The pixels of a picture in one of the forms the client holds.
inline QByteArray readyPictureBytes(const QImage& image) {
  using namespace ready_picture_detail;
  QByteArray out;
  if (image.isNull() || !drawable(image.format())) return out;
  const std::uint32_t header[3] = {static_cast<std::uint32_t>(image.width()),
                                   static_cast<std::uint32_t>(image.height()),
                                   static_cast<std::uint32_t>(image.format())};
  out.append(kReadyPictureMagic, 4);
  out.append(reinterpret_cast<const char*>(header), sizeof header);
  if (image.format() == QImage::Format_Indexed8) {
    const QList<QRgb> colours = image.colorTable();
    const auto count = static_cast<std::uint32_t>(colours.size());
    out.append(reinterpret_cast<const char*>(&count), sizeof count);
    out.append(reinterpret_cast<const char*>(colours.constData()),
               static_cast<qsizetype>(count * sizeof(QRgb)));
  }
  const qsizetype row = rowBytes(image.width(), image.format());
  const qsizetype used =
      image.format() == QImage::Format_Indexed8 ? image.width() : qsizetype(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y) {
    out.append(reinterpret_cast<const char*>(image.constScanLine(y)), used);
    out.append(row - used, '\0');
  }
  return out;
}

// The picture over the bytes, which must outlive it (resource data does); a copy where
// the rows do not lie on 4-byte boundaries. Null when the bytes are not such a picture.
inline QImage readyPictureImage(const uchar* data, qsizetype size) {
  using namespace ready_picture_detail;
  if (data == nullptr || size < kReadyPictureHeader ||
      std::memcmp(data, kReadyPictureMagic, 4) != 0)
    return {};
  std::uint32_t header[3];
  std::memcpy(header, data + 4, sizeof header);
  const auto format = static_cast<QImage::Format>(header[2]);
  if (!drawable(format)) return {};
  const int width = static_cast<int>(header[0]);
  const int height = static_cast<int>(header[1]);
  if (width <= 0 || height <= 0) return {};
  qsizetype at = kReadyPictureHeader;
  QList<QRgb> colours;
  if (format == QImage::Format_Indexed8) {
    std::uint32_t count = 0;
    if (size < at + qsizetype(sizeof count)) return {};
    std::memcpy(&count, data + at, sizeof count);
    at += sizeof count;
    if (count == 0 || count > 256 || size < at + qsizetype(count * sizeof(QRgb))) return {};
    colours.resize(count);
    std::memcpy(colours.data(), data + at, count * sizeof(QRgb));
    at += qsizetype(count * sizeof(QRgb));
  }
  const qsizetype row = rowBytes(width, format);
  if (size != at + row * height) return {};
  const uchar* pixels = data + at;
  QImage image(pixels, width, height, row, format);
  if (format == QImage::Format_Indexed8) image.setColorTable(colours);
  if (reinterpret_cast<std::uintptr_t>(pixels) % 4 != 0) return image.copy();
  return image;
}

}  // namespace quorral
