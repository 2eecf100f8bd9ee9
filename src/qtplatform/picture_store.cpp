#include "qtplatform/picture_store.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QResource>
#include <algorithm>
#include <cstdio>

// The pictures live in a static library: referencing its initialiser keeps the linker
// from dropping them. It must be called outside any namespace.
static void InitPictureResources() {
  Q_INIT_RESOURCE(quorral_pictures);
}

namespace quorral {

namespace {

QString pathOf(int id) {
  return QStringLiteral(":/pictures/%1").arg(id);
}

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

}  // namespace

PictureStore::PictureStore(Report report) : report_(std::move(report)) {
  if (!report_) report_ = [](int id) { std::fprintf(stderr, "quorral: no picture %d\n", id); };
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
  // The resource data lies in the program's memory: read it where it is.
  const QResource resource(pathOf(id));
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                             static_cast<qsizetype>(resource.size()));
  if (resource.compressionAlgorithm() != QResource::NoCompression)
    bytes = resource.uncompressedData();
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "gif");
  QImage decoded = reader.read();
  if (decoded.isNull()) {
    missing(id);
    return {};
  }
  decoded = decoded.convertToFormat(decoded.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
  decoded_.insert(id, decoded);
  return decoded;
}

PictureStore& SharedPictures() {
  static PictureStore store;
  return store;
}

}  // namespace quorral
