#pragma once
// A picture kept as the pixels it decodes to, so that drawing it needs no decoding: a
// 16-byte header ("QPX1", then width, height and QImage format as 32-bit numbers in the
// machine's order) and the rows, four bytes a pixel, without padding. The art generator
// writes them from its own GIFs read back as the client reads them; the client draws
// them where they lie in its memory.
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <cstring>

namespace quorral {

inline constexpr char kReadyPictureMagic[4] = {'Q', 'P', 'X', '1'};
inline constexpr qsizetype kReadyPictureHeader = 16;

// The pixels of a picture in either of the two formats the client draws from.
inline QByteArray readyPictureBytes(const QImage& image) {
  QByteArray out;
  if (image.format() != QImage::Format_RGB32 &&
      image.format() != QImage::Format_ARGB32_Premultiplied)
    return out;
  const std::uint32_t header[3] = {static_cast<std::uint32_t>(image.width()),
                                   static_cast<std::uint32_t>(image.height()),
                                   static_cast<std::uint32_t>(image.format())};
  const qsizetype row = qsizetype(image.width()) * 4;
  out.reserve(kReadyPictureHeader + row * image.height());
  out.append(kReadyPictureMagic, 4);
  out.append(reinterpret_cast<const char*>(header), sizeof header);
  for (int y = 0; y < image.height(); ++y)
    out.append(reinterpret_cast<const char*>(image.constScanLine(y)), row);
  return out;
}

// The picture over the bytes, which must outlive it (resource data does); a copy where
// the rows do not lie on 4-byte boundaries. Null when the bytes are not such a picture.
inline QImage readyPictureImage(const uchar* data, qsizetype size) {
  if (data == nullptr || size < kReadyPictureHeader ||
      std::memcmp(data, kReadyPictureMagic, 4) != 0)
    return {};
  std::uint32_t header[3];
  std::memcpy(header, data + 4, sizeof header);
  const auto format = static_cast<QImage::Format>(header[2]);
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return {};
  const int width = static_cast<int>(header[0]);
  const int height = static_cast<int>(header[1]);
  const qsizetype row = qsizetype(width) * 4;
  if (width <= 0 || height <= 0 || size != kReadyPictureHeader + row * height) return {};
  const uchar* pixels = data + kReadyPictureHeader;
  const QImage image(pixels, width, height, row, format);
  if (reinterpret_cast<std::uintptr_t>(pixels) % 4 != 0) return image.copy();
  return image;
}

}  // namespace quorral
