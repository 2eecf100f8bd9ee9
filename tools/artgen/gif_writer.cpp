/*
 * Turns a QImage into one palette of at most 256 colours and either writes it as a GIF through
 * giflib or expands it back into an ARGB image. reduce is the shared path. flatten first splits
 * pixels into clear ones and opaque colours laid over the matte. When at most 256 distinct colours
 * remain (255 when index 0 must be kept for transparency), each gets a palette entry of its own.
 * Otherwise medianCut builds the palette, and Nearest maps each pixel to it, with Floyd-Steinberg
 * error diffusion when options.dither is set. quantize and writeGif both call reduce, so the
 * preview and the file hold the same indices.
 */
#include "gif_writer.h"

#include <gif_lib.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace artgen {

namespace {

struct Rgb {
  int r, g, b;
};

// An image ready to be written: one palette index per pixel.
struct Indexed {
  int width = 0, height = 0;
  std::vector<Rgb> palette;  // at most 256 entries
  int transparent = -1;      // palette index of the transparent pixels, or -1
  std::vector<std::uint8_t> pixels;
};

// The opaque pixels laid over the matte, as plain colours, and which pixels are clear.
struct Flat {
  int width, height;
  std::vector<Rgb> colours;
  std::vector<bool> clear;
};

// Format_ARGB32 is straight, not premultiplied, alpha, so the blend below weighs the raw channel.
// Clear pixels keep the zero colour that resize gave them. Example: a=200, c=255 and matte 30 give
// (51000+1650+127)/255 = 206.
Flat flatten(const QImage& source, const QColor& matte) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  Flat flat{image.width(), image.height(), {}, {}};
  flat.colours.resize(static_cast<std::size_t>(flat.width) * flat.height);
  flat.clear.resize(flat.colours.size());
  for (int y = 0; y < flat.height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < flat.width; ++x) {
      const QRgb p = line[x];
      const int a = qAlpha(p);
      const std::size_t i = static_cast<std::size_t>(y) * flat.width + x;
      if (a < 128) {
        flat.clear[i] = true;
        continue;
      }
      auto over = [a](int c, int m) { return (c * a + m * (255 - a) + 127) / 255; };
      flat.colours[i] = {over(qRed(p), matte.red()), over(qGreen(p), matte.green()),
                         over(qBlue(p), matte.blue())};
    }
  }
  return flat;
}

// Median cut over a histogram of 6 bits per channel: boxes are split at the median of
// their longest side, the box with the most pixels times its longest side first, so the
// palette follows where the picture spends its pixels.
std::vector<Rgb> medianCut(const Flat& flat, int colours) {
  // Each Bin sums the true 8-bit values as well as the count, so a palette entry is the mean of
  // the real colours in its box rather than the centre of a bin.
  constexpr int kBits = 6;
  constexpr int kSide = 1 << kBits;
  struct Bin {
    std::uint32_t count = 0;
    std::uint64_t r = 0, g = 0, b = 0;
  };
  std::vector<Bin> bins(kSide * kSide * kSide);
  // Packs the top six bits of each channel, red highest. For example, 200,100,50 gives
  // (50<<12)|(25<<6)|12 = 206412.
  auto key = [](int r, int g, int b) {
    return ((r >> (8 - kBits)) << (2 * kBits)) | ((g >> (8 - kBits)) << kBits) | (b >> (8 - kBits));
  };
  for (std::size_t i = 0; i < flat.colours.size(); ++i) {
    if (flat.clear[i]) continue;
    const Rgb& c = flat.colours[i];
    Bin& bin = bins[static_cast<std::size_t>(key(c.r, c.g, c.b))];
    ++bin.count;
    bin.r += static_cast<std::uint64_t>(c.r);
    bin.g += static_cast<std::uint64_t>(c.g);
    bin.b += static_cast<std::uint64_t>(c.b);
  }
  std::vector<int> used;
  for (int k = 0; k < static_cast<int>(bins.size()); ++k)
    if (bins[static_cast<std::size_t>(k)].count > 0) used.push_back(k);
  // Reached when every pixel is clear, and then the palette is empty.
  if (used.empty()) return {};

  // axis 0 reads the red bits, 1 the green bits and 2 the blue bits of a key.
  auto channel = [](int k, int axis) { return (k >> (kBits * (2 - axis))) & (kSide - 1); };
  struct Box {
    std::vector<int> keys;
    std::uint64_t count = 0;
    int axis = 0, spread = 0;
  };
  // Recomputes the pixel count and the widest axis, with ties kept on the lower axis; spread is in
  // 6-bit steps.
  auto measure = [&](Box& box) {
    int lo[3] = {kSide, kSide, kSide}, hi[3] = {-1, -1, -1};
    box.count = 0;
    for (int k : box.keys) {
      box.count += bins[static_cast<std::size_t>(k)].count;
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], channel(k, a));
        hi[a] = std::max(hi[a], channel(k, a));
      }
    }
    box.axis = 0;
    for (int a = 1; a < 3; ++a)
      if (hi[a] - lo[a] > hi[box.axis] - lo[box.axis]) box.axis = a;
    box.spread = hi[box.axis] - lo[box.axis];
  };
  std::vector<Box> boxes(1);
  boxes[0].keys = used;
  measure(boxes[0]);
  // Stops early once no box has two keys and a nonzero spread, so the palette may have fewer than
  // colours entries.
  while (static_cast<int>(boxes.size()) < colours) {
    auto best = boxes.end();
    double bestScore = 0;
    for (auto it = boxes.begin(); it != boxes.end(); ++it) {
      if (it->keys.size() < 2 || it->spread == 0) continue;
      const double score = static_cast<double>(it->count) * it->spread;
      if (score > bestScore) {
        bestScore = score;
        best = it;
      }
    }
    if (best == boxes.end()) break;
    // The box is moved out before erase, since erase invalidates best.
    Box box = std::move(*best);
    boxes.erase(best);
    const int axis = box.axis;
    std::sort(box.keys.begin(), box.keys.end(),
              [&](int a, int b) { return channel(a, axis) < channel(b, axis); });
    // cut stays between 1 and size-1, so neither half is empty. For example, counts 1,1,10 give
    // half=6; the loop ends at cut=2, leaving {1,1} low and {10} high.
    std::uint64_t half = 0, seen = 0;
    for (int k : box.keys) half += bins[static_cast<std::size_t>(k)].count;
    half /= 2;
    std::size_t cut = 1;
    for (std::size_t i = 0; i + 1 < box.keys.size(); ++i) {
      seen += bins[static_cast<std::size_t>(box.keys[i])].count;
      cut = i + 1;
      if (seen >= half) break;
    }
    Box low, high;
    low.keys.assign(box.keys.begin(), box.keys.begin() + static_cast<long>(cut));
    high.keys.assign(box.keys.begin() + static_cast<long>(cut), box.keys.end());
    measure(low);
    measure(high);
    boxes.push_back(std::move(low));
    boxes.push_back(std::move(high));
  }

  std::vector<Rgb> palette;
  for (const Box& box : boxes) {
    std::uint64_t n = 0, r = 0, g = 0, b = 0;
    for (int k : box.keys) {
      const Bin& bin = bins[static_cast<std::size_t>(k)];
      n += bin.count;
      r += bin.r;
      g += bin.g;
      b += bin.b;
    }
    // n is never zero, since every box holds only used bins. For example, r=1001 and n=4 round to
    // 250.
    palette.push_back({static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n),
                       static_cast<int>((b + n / 2) / n)});
  }
  return palette;
}

// Nearest palette entry, remembered per colour.
class Nearest {
 public:
  // Holds the palette by reference, so the palette must outlive this object. skip is the
  // transparent index, and -1 leaves no entry out.
  Nearest(const std::vector<Rgb>& palette, int skip) : palette_(palette), skip_(skip) {}
  int operator()(int r, int g, int b) {
    const std::uint32_t key = (static_cast<std::uint32_t>(r) << 16) | (g << 8) | b;
    const auto found = cache_.find(key);
    if (found != cache_.end()) return found->second;
    int best = 0;
    // Ties keep the lower index, so repeated colours always get the same answer, which is what
    // makes the cache correct.
    long bestDistance = -1;
    for (int i = 0; i < static_cast<int>(palette_.size()); ++i) {
      if (i == skip_) continue;
      const Rgb& p = palette_[static_cast<std::size_t>(i)];
      // Weighted as the eye weighs the channels.
      const long d =
          3L * (p.r - r) * (p.r - r) + 6L * (p.g - g) * (p.g - g) + 1L * (p.b - b) * (p.b - b);
      if (bestDistance < 0 || d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    cache_.emplace(key, best);
    return best;
  }

 private:
  const std::vector<Rgb>& palette_;
  int skip_;
  std::unordered_map<std::uint32_t, int> cache_;
};

Indexed reduce(const QImage& image, const GifOptions& options) {
  const Flat flat = flatten(image, options.matte);
  Indexed out;
  out.width = flat.width;
  out.height = flat.height;
  out.pixels.resize(flat.colours.size());
  const bool anyClear = std::find(flat.clear.begin(), flat.clear.end(), true) != flat.clear.end();

  // Few colours: an exact palette, no mapping at all.
  std::map<std::uint32_t, int> exact;
  // Counting stops at 257 distinct colours, which is already one more than can ever fit.
  for (std::size_t i = 0; i < flat.colours.size() && exact.size() <= 256; ++i) {
    if (flat.clear[i]) continue;
    const Rgb& c = flat.colours[i];
    exact.emplace((static_cast<std::uint32_t>(c.r) << 16) | (c.g << 8) | c.b, 0);
  }
  // Index 0 is given up to transparency whenever any pixel is clear.
  const int room = anyClear ? 255 : 256;
  if (static_cast<int>(exact.size()) <= room) {
    int next = 0;
    if (anyClear) {
      out.transparent = 0;
      out.palette.push_back({0, 0, 0});
      next = 1;
    }
    // std::map iterates in ascending packed order, so this palette is sorted by red, then green,
    // then blue.
    for (auto& [rgb, index] : exact) {
      index = next++;
      out.palette.push_back({static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 255),
                             static_cast<int>(rgb & 255)});
    }
    for (std::size_t i = 0; i < flat.colours.size(); ++i) {
      if (flat.clear[i]) {
        out.pixels[i] = 0;
        continue;
      }
      const Rgb& c = flat.colours[i];
      out.pixels[i] = static_cast<std::uint8_t>(
          exact[(static_cast<std::uint32_t>(c.r) << 16) | (c.g << 8) | c.b]);
    }
    return out;
  }

  // Only reached with more than room distinct opaque colours, so the palette is never empty here.
  std::vector<Rgb> palette = medianCut(flat, room);
  if (anyClear) {
    palette.insert(palette.begin(), Rgb{0, 0, 0});
    out.transparent = 0;
  }
  out.palette = palette;
  Nearest nearest(out.palette, out.transparent);

  // Floyd-Steinberg on two rows of error, when asked for.
  const int w = flat.width;
  // The two extra slots let x-1 and x+1 be written without bounds checks, since slot x+1 belongs
  // to pixel x. Errors are stored times 16 (7+3+5+1) and divided when used; -40 becomes -2.
  // Without dither they stay zero, so this is plain nearest mapping.
  std::vector<std::array<int, 3>> errNow(static_cast<std::size_t>(w) + 2), errNext(errNow.size());
  for (int y = 0; y < flat.height; ++y) {
    std::fill(errNext.begin(), errNext.end(), std::array<int, 3>{0, 0, 0});
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      // A clear pixel takes no error and passes none on; any error left in its slot is dropped.
      if (flat.clear[i]) {
        out.pixels[i] = static_cast<std::uint8_t>(out.transparent);
        continue;
      }
      const Rgb& c = flat.colours[i];
      auto& e = errNow[static_cast<std::size_t>(x) + 1];
      const int r = std::clamp(c.r + e[0] / 16, 0, 255);
      const int g = std::clamp(c.g + e[1] / 16, 0, 255);
      const int b = std::clamp(c.b + e[2] / 16, 0, 255);
      const int index = nearest(r, g, b);
      out.pixels[i] = static_cast<std::uint8_t>(index);
      if (!options.dither) continue;
      const Rgb& p = out.palette[static_cast<std::size_t>(index)];
      const int d[3] = {r - p.r, g - p.g, b - p.b};
      for (int k = 0; k < 3; ++k) {
        errNow[static_cast<std::size_t>(x) + 2][k] += d[k] * 7;
        errNext[static_cast<std::size_t>(x)][k] += d[k] * 3;
        errNext[static_cast<std::size_t>(x) + 1][k] += d[k] * 5;
        errNext[static_cast<std::size_t>(x) + 2][k] += d[k] * 1;
      }
    }
    // The next row's errors become the current ones, and the old buffer is zeroed at the top of
    // the next row.
    std::swap(errNow, errNext);
  }
  return out;
}

}  // namespace

// Clear indices become fully transparent black and all others become opaque palette colours, since
// soft alpha was already flattened.
QImage quantize(const QImage& image, const GifOptions& options) {
  const Indexed indexed = reduce(image, options);
  QImage out(indexed.width, indexed.height, QImage::Format_ARGB32);
  for (int y = 0; y < indexed.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < indexed.width; ++x) {
      const int index = indexed.pixels[static_cast<std::size_t>(y) * indexed.width + x];
      if (index == indexed.transparent) {
        line[x] = qRgba(0, 0, 0, 0);
        continue;
      }
      const Rgb& c = indexed.palette[static_cast<std::size_t>(index)];
      line[x] = qRgb(c.r, c.g, c.b);
    }
  }
  return out;
}

QString writeGif(const QImage& image, const QString& path, const GifOptions& options) {
  const Indexed indexed = reduce(image, options);

  // The global map always has 256 entries, padded with black, which matches the 8-bit colour
  // resolution given to the screen descriptor.
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  if (map == nullptr) return QStringLiteral("out of memory for the palette");
  for (int i = 0; i < 256; ++i) {
    const Rgb c = i < static_cast<int>(indexed.palette.size())
                      ? indexed.palette[static_cast<std::size_t>(i)]
                      : Rgb{0, 0, 0};
    map->Colors[i] = GifColorType{static_cast<GifByteType>(c.r), static_cast<GifByteType>(c.g),
                                  static_cast<GifByteType>(c.b)};
  }

  int error = 0;
  const QByteArray name = path.toLocal8Bit();
  // false lets giflib overwrite an existing file.
  GifFileType* gif = EGifOpenFileName(name.constData(), false, &error);
  if (gif == nullptr) {
    GifFreeMapObject(map);
    return QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(GifErrorString(error)));
  }
  EGifSetGifVersion(gif, true);  // the transparent index needs GIF89a
  // Reads gif->Error before EGifCloseFile, then releases both the file and the map, so each
  // failing step below can simply return this message.
  auto fail = [&](const char* step) {
    const QString what =
        QStringLiteral("%1 of %2: %3")
            .arg(QString::fromUtf8(step), path, QString::fromUtf8(GifErrorString(gif->Error)));
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return what;
  };
  if (EGifPutScreenDesc(gif, indexed.width, indexed.height, 8, 0, map) == GIF_ERROR)
    return fail("screen");
  // The graphics control extension is written only when a transparent index exists;
  // EGifGCBToExtension fills the four bytes it needs.
  if (indexed.transparent >= 0) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.UserInputFlag = false;
    control.DelayTime = 0;
    control.TransparentColor = indexed.transparent;
    GifByteType bytes[4];
    const std::size_t length = EGifGCBToExtension(&control, bytes);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), bytes) == GIF_ERROR)
      return fail("transparency");
  }
  // There is no local colour map, so the image uses the screen's global one; it is not interlaced.
  if (EGifPutImageDesc(gif, 0, 0, indexed.width, indexed.height, false, nullptr) == GIF_ERROR)
    return fail("image");
  // EGifPutLine takes a non-const pointer, so each row is copied into a buffer of its own.
  std::vector<GifPixelType> line(static_cast<std::size_t>(indexed.width));
  for (int y = 0; y < indexed.height; ++y) {
    std::copy_n(indexed.pixels.begin() + static_cast<long>(y) * indexed.width, indexed.width,
                line.begin());
    if (EGifPutLine(gif, line.data(), indexed.width) == GIF_ERROR) return fail("row");
  }
  GifFreeMapObject(map);
  // When closing fails, the permissions are left as giflib set them.
  if (EGifCloseFile(gif, &error) == GIF_ERROR)
    return QStringLiteral("cannot finish %1: %2")
        .arg(path, QString::fromUtf8(GifErrorString(error)));
  // giflib creates the file for its owner only.
  QFile::setPermissions(path,
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  return {};
}

}  // namespace artgen
