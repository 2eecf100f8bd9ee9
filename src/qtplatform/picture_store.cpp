#include "qtplatform/picture_store.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QResource>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "qtplatform/ready_picture.h"

// The pictures live in a static library: referencing its initialisers keeps the linker
// from dropping them. It must be called outside any namespace.
static void InitPictureResources() {
  Q_INIT_RESOURCE(quorral_pictures);
  Q_INIT_RESOURCE(quorral_ready_pictures);
}

namespace quorral {

namespace {

QString pathOf(int id) {
  return QStringLiteral(":/pictures/%1").arg(id);
}
// The sharp forms lie in a folder of their own, never listed: listing a resource folder
// reads every file's header, which would bring all of them into memory at start.
QString sharpPathOf(int id) {
  return QStringLiteral(":/pictures@2x/%1").arg(id);
}

// The table's first-frame pictures, held as pixels (qtplatform/ready_picture.h).
QString readyPathOf(int id) {
  return QStringLiteral(":/pictures@ready/%1").arg(id);
}

constexpr double kSharpRatio = 2.0;

const QSet<int>& compiledIds() {
  static const QSet<int> ids = [] {
    InitPictureResources();
    QSet<int> out;
    for (const QString& name : QDir(QStringLiteral(":/pictures")).entryList(QDir::Files)) {
      bool ok = false;
      const int id = name.toInt(&ok);
      if (ok) out.insert(id);
    }
    return out;
  }();
  return ids;
}

// A resource as compiled in; the resource data lies in the program's memory and is read
// where it is.
QByteArray resourceBytes(const QString& path) {
  const QResource resource(path);
  if (resource.compressionAlgorithm() != QResource::NoCompression)
    return resource.uncompressedData();
  return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                 static_cast<qsizetype>(resource.size()));
}

QByteArray gifBytes(int id) {
  return resourceBytes(pathOf(id));
}

// A picture drawn from its pixels where they lie in the program: nothing decoded, nothing
// copied. Null for a picture held only as a GIF.
QImage readyImage(int id) {
  const QResource resource(readyPathOf(id));
  if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) return {};
  return readyPictureImage(resource.data(), static_cast<qsizetype>(resource.size()));
}
// Below this many pixels a picture decodes in well under a millisecond.
constexpr qint64 kDecodeAheadPixels = 256 * 256;

// The picture as it is painted: premultiplied ARGB when it has transparent pixels, else
// RGB32. Null when the bytes are not of the format. Safe on any thread.
QImage decode(QByteArray bytes, const char* format) {
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, format);
  const QImage decoded = reader.read();
  if (decoded.isNull()) return decoded;
  return decoded.convertToFormat(decoded.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32);
}
// A GIF in the form the client holds it (heldForm: a large opaque one as its palette).
QImage decodeGif(QByteArray bytes) {
  return heldForm(decode(std::move(bytes), "gif"));
}
// The sharp form, marked as holding two screen pixels per pixel of the picture's size.
QImage decodeSharp(QByteArray bytes) {
  QImage decoded = decode(std::move(bytes), "png");
  decoded.setDevicePixelRatio(kSharpRatio);
  return decoded;
}

// A GIF's size from its header (the logical screen, bytes 6 to 9), without decoding it.
qint64 gifPixels(const QByteArray& bytes) {
  if (bytes.size() < 10 || !bytes.startsWith("GIF")) return 0;
  const auto byte = [&bytes](int at) { return static_cast<qint64>(static_cast<uchar>(bytes[at])); };
  return (byte(6) | byte(7) << 8) * (byte(8) | byte(9) << 8);
}

}  // namespace

PictureStore::PictureStore(Report report) : report_(std::move(report)) {
  if (!report_) report_ = [](int id) { std::fprintf(stderr, "quorral: no picture %d\n", id); };
}

PictureStore::~PictureStore() {
  finishDecoding();
}

std::vector<int> PictureStore::ids() {
  const QSet<int>& set = compiledIds();
  std::vector<int> out(set.begin(), set.end());
  std::sort(out.begin(), out.end());
  return out;
}

void PictureStore::missing(int id) {
  if (reported_.contains(id)) return;
  reported_.insert(id);
  report_(id);
}

bool PictureStore::contains(int id) {
  if (decoded_.contains(id) || compiledIds().contains(id)) return true;
  missing(id);
  return false;
}

QImage PictureStore::image(int id) {
  const auto found = decoded_.constFind(id);
  if (found != decoded_.constEnd()) return *found;
  if (!compiledIds().contains(id)) {
    missing(id);
    return {};
  }
  QImage decoded;
  if (auto ahead = decoding_.find(id); ahead != decoding_.end()) {
    decoded = ahead->second.get();
    decoding_.erase(ahead);
  } else {
    decoded = readyImage(id);
    if (decoded.isNull()) decoded = decodeGif(gifBytes(id));
  }
  if (decoded.isNull()) {
    missing(id);
    return {};
  }
  decoded_.insert(id, decoded);
  return decoded;
}

bool PictureStore::hasSharp(int id) {
  if (!compiledIds().contains(id)) return false;
  auto found = hasSharp_.constFind(id);
  if (found == hasSharp_.constEnd())
    found = hasSharp_.insert(id, QResource(sharpPathOf(id)).isValid());
  return *found;
}

QImage PictureStore::image(int id, double deviceScale) {
  if (deviceScale > 1.0 && hasSharp(id)) {
    const QImage sharp = sharpImage(id);
    if (!sharp.isNull()) {
      decoded_.remove(id);
      // The picture itself decoding ahead for a first frame that took the sharp form:
      // dropped once done (dropping it earlier would wait for the worker here).
      if (auto ahead = decoding_.find(id);
          ahead != decoding_.end() &&
          ahead->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        decoding_.erase(ahead);
      return sharp;
    }
  }
  return image(id);
}

QImage PictureStore::sharpImage(int id) {
  const auto found = sharpDecoded_.constFind(id);
  if (found != sharpDecoded_.constEnd()) return *found;
  QImage decoded;
  if (auto ahead = sharpDecoding_.find(id); ahead != sharpDecoding_.end()) {
    decoded = ahead->second.get();
    sharpDecoding_.erase(ahead);
  } else {
    decoded = decodeSharp(resourceBytes(sharpPathOf(id)));
  }
  // A sharp form that does not decode is a defect of the build like a missing picture;
  // the plain one still serves, so it is kept out of the way as null.
  if (decoded.isNull()) missing(id);
  sharpDecoded_.insert(id, decoded);
  return decoded;
}

bool PictureStore::sharpPending(int id) const {
  const auto ahead = sharpDecoding_.find(id);
  return ahead != sharpDecoding_.end() &&
         ahead->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void PictureStore::decodeAhead(int id, double deviceScale) {
  if (deviceScale > 1.0 && hasSharp(id) && !sharpDecoded_.contains(id) &&
      sharpDecoding_.count(id) == 0) {
    // Every sharp form goes to a thread, small ones too: the window's first paint does not
    // wait for any of them (sharpPending), so none of them delays it.
    sharpDecoding_.emplace(
        id, std::async(std::launch::async,
                       [bytes = resourceBytes(sharpPathOf(id))] { return decodeSharp(bytes); }));
  }
  if (decoded_.contains(id) || decoding_.count(id) != 0 || !compiledIds().contains(id)) return;
  // A picture held as pixels is ready at once.
  if (const QImage ready = readyImage(id); !ready.isNull()) {
    decoded_.insert(id, ready);
    return;
  }
  // Drawn larger with the sharp form at hand: the first frame has no use for the picture.
  if (deviceScale > 1.0 && holdsSharp(id)) return;
  QByteArray bytes = gifBytes(id);
  if (gifPixels(bytes) < kDecodeAheadPixels) return;
  decoding_.emplace(
      id, std::async(std::launch::async, [bytes = std::move(bytes)] { return decodeGif(bytes); }));
}

void PictureStore::finishDecoding() {
  for (auto& [id, decoding] : decoding_) decoding.wait();
  for (auto& [id, decoding] : sharpDecoding_) decoding.wait();
}

void PictureStore::release(int id) {
  // The size the picture is drawn at; the sharp form holds four pixels for each of them.
  qint64 pixels = 0;
  if (const auto plain = decoded_.constFind(id); plain != decoded_.constEnd())
    pixels = qint64{plain->width()} * plain->height();
  else if (const auto sharp = sharpDecoded_.constFind(id); sharp != sharpDecoded_.constEnd())
    pixels = qint64{sharp->width()} * sharp->height() / 4;
  if (pixels < kDecodeAheadPixels) return;
  decoded_.remove(id);
  sharpDecoded_.remove(id);
}

bool PictureStore::holds(int id) const {
  return decoded_.contains(id);
}

bool PictureStore::holdsSharp(int id) const {
  const auto sharp = sharpDecoded_.constFind(id);
  return sharp != sharpDecoded_.constEnd() && !sharp->isNull();
}

}  // namespace quorral
