#include "qtplatform/table_font.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QResource>
#include <cstdio>

// The font lives in a static library: referencing its initialiser keeps the linker from
// dropping it. It must be called outside any namespace.
static void InitTableFontResource() {
  Q_INIT_RESOURCE(quorral_table_font);
}

namespace quorral {

const QString& TableFontFamily() {
  static const QString family = [] {
    InitTableFontResource();
    const QResource resource(QStringLiteral(":/fonts/table.ttf"));
    if (!resource.isValid()) return QString();
    // Stored uncompressed: Qt reads the glyphs straight from the program's pages.
    const QByteArray data =
        resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                      static_cast<qsizetype>(resource.size()))
            : resource.uncompressedData();
    const int id = QFontDatabase::addApplicationFontFromData(data);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
      std::fprintf(stderr, "quorral: the table's font could not be registered\n");
      return QString();
    }
    return families.front();
  }();
  return family;
}

}  // namespace quorral
