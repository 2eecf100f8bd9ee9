// quorral-artgen: draws every picture of the client and writes one GIF per resource id,
// with the resource list that compiles them into the client. The build runs it; nothing
// it makes is kept in the repository. Each picture is also drawn at twice its size, as a
// PNG: the sharp form a table shown larger, or on a dense screen, is drawn from.
//
//   quorral-artgen --out DIR          DIR/gif/<id>.gif, DIR/png/<id>@2x.png and
//                                     DIR/pictures.qrc (/pictures/<id>, /pictures@2x/<id>);
//                                     the table's first-frame pictures also as pixels,
//                                     DIR/ready/<id>.pixels and DIR/ready.qrc
//                                     (/pictures@ready/<id>)
//   quorral-artgen --sheet FILE.png   a contact sheet: every picture as its GIF will
//                                     look, on a grid with its id
//   --ids 3-63,301-354                only these ids (either mode)
//   --zoom N                          the sheet at N times the size
//   quorral-artgen --icon DIR         the program's icon for the desktop at each size it is
//                                     installed at: DIR/<N>x<N>/apps/quorral.png
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "art.h"
#include "media/picture_catalogue.h"
#include "qtplatform/ready_picture.h"

namespace artgen {

namespace {

// A suit card of the usual deck's ids, in the usual inks or the four-colour ones.
Picture drawSuitCard(int id, int width, int height, CardInks inks) {
  if (id <= 63)
    return drawCardFace(id / 16, id % 16, width, height, inks);  // the face code is the id
  // Small cards per suit: A, 2, then 3..K; the faces are counted as the face codes count them.
  const int n = id - 301;
  const int rank = n % 13;
  const int face = rank == 0 ? 14 : rank == 1 ? 15 : rank + 1;
  return drawCardFace(n / 13, face, width, height, inks);
}

}  // namespace

Picture drawPicture(int id, int width, int height) {
  if (quorral::IsUsualSuitFace(id)) return drawSuitCard(id, width, height, CardInks::Usual);
  if (quorral::IsUsualSuitFace(id - quorral::kFourColourOffset))
    return drawSuitCard(id - quorral::kFourColourOffset, width, height, CardInks::FourColour);
  if (id >= 3 && id <= 18) {
    if (id == 16 || id == 17) return drawJoker(id == 17, width, height);
    return drawCardBack(width, height);
  }
  if (id == quorral::design::kUsualDeckButton || id == quorral::design::kFourColourButton)
    return drawButtonPicture(id, width, height);
  if (id == 353 || id == 354) return drawJoker(id == 354, width, height);
  if (id >= 240 && id <= 259) return drawPortrait(id - 240, width, height);
  if (id >= 260 && id <= 279) return drawFan(id - 259, width, height);
  if (id >= 400 && id <= 423)
    return drawEdgeOnHand((id - 400) / 10, (id - 400) % 10, width, height);
  if (id >= 1000) return drawDesign(id, width, height);
  return drawButtonPicture(id, width, height);
}

}  // namespace artgen

namespace {

struct Job {
  int id;
  int width, height;
};

std::vector<Job> allJobs() {
  std::vector<Job> jobs;
  for (const quorral::PictureRange& range : quorral::kPictureRanges)
    for (int id = range.first; id <= range.last; ++id)
      jobs.push_back({id, range.width, range.height});
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
  return jobs;
}

// "3-63,301,400-423"
bool parseIds(const QString& text, std::vector<std::pair<int, int>>& out) {
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
    const QStringList ends = part.split('-');
    bool ok1 = false, ok2 = true;
    const int first = ends[0].toInt(&ok1);
    const int last = ends.size() > 1 ? ends[1].toInt(&ok2) : first;
    if (!ok1 || !ok2 || ends.size() > 2) return false;
    out.push_back({first, last});
  }
  return true;
}

int fail(const QString& what) {
  std::fprintf(stderr, "quorral-artgen: %s\n", qPrintable(what));
  return 1;
}

constexpr int kSharpRatio = 2;

bool isReadyPicture(int id) {
  return std::find(std::begin(quorral::design::kReadyPictures),
                   std::end(quorral::design::kReadyPictures),
                   id) != std::end(quorral::design::kReadyPictures);
}

// The GIF read back as the client decodes it, so that its pixels are the very ones the
// client would have drawn from the GIF.
QImage decodedAsTheClientDoes(const QString& gifPath) {
  QImageReader reader(gifPath, "gif");
  const QImage decoded = reader.read();
  if (decoded.isNull()) return decoded;
  return quorral::heldForm(decoded);
}

bool writeWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(bytes);
  return file.commit();
}

int writeAll(const std::vector<Job>& jobs, const QString& dir) {
  if (!QDir().mkpath(dir + "/gif")) return fail("cannot create " + dir + "/gif");
  if (!QDir().mkpath(dir + "/png")) return fail("cannot create " + dir + "/png");
  if (!QDir().mkpath(dir + "/ready")) return fail("cannot create " + dir + "/ready");
  // The pixels go in a resource file of their own: all its entries are whole rows of
  // four-byte pixels, so each picture's rows stay on four-byte boundaries in the program.
  QString readyList;
  QTextStream readyQrc(&readyList);
  readyQrc << "<RCC>\n  <qresource prefix=\"/pictures@ready\">\n";
  QString list;
  QTextStream qrc(&list);
  qrc << "<RCC>\n  <qresource prefix=\"/pictures\">\n";
  // The sharp forms have a folder of their own: listing the pictures reads each one's
  // header, and theirs are only for a table shown larger.
  QString sharpList;
  QTextStream sharpQrc(&sharpList);
  for (const Job& job : jobs) {
    const artgen::Picture picture = artgen::drawPicture(job.id, job.width, job.height);
    if (picture.image.isNull())
      return fail(QStringLiteral("nothing drawn for picture %1").arg(job.id));
    const QString name = QStringLiteral("gif/%1.gif").arg(job.id);
    const QString error = artgen::writeGif(picture.image, dir + "/" + name, picture.gif);
    if (!error.isEmpty()) return fail(error);
    qrc << "    <file alias=\"" << job.id << "\">" << name << "</file>\n";
    if (isReadyPicture(job.id)) {
      const QByteArray pixels =
          quorral::readyPictureBytes(decodedAsTheClientDoes(dir + "/" + name));
      if (pixels.isEmpty()) return fail(QStringLiteral("cannot read back picture %1").arg(job.id));
      const QString readyName = QStringLiteral("ready/%1.pixels").arg(job.id);
      if (!writeWhole(dir + "/" + readyName, pixels))
        return fail("cannot write " + dir + "/" + readyName);
      readyQrc << "    <file alias=\"" << job.id << "\">" << readyName << "</file>\n";
    }

    // The sharp form keeps its full colour and soft edges: PNG holds them, and only a
    // table shown larger ever decodes it.
    artgen::setDrawingRatio(kSharpRatio);
    const artgen::Picture sharp = artgen::drawPicture(job.id, job.width, job.height);
    artgen::setDrawingRatio(1);
    if (sharp.image.size() != QSize(job.width, job.height) * kSharpRatio)
      return fail(QStringLiteral("picture %1 not drawn at twice its size").arg(job.id));
    const QString sharpName = QStringLiteral("png/%1@2x.png").arg(job.id);
    if (!sharp.image.save(dir + "/" + sharpName, "PNG"))
      return fail("cannot write " + dir + "/" + sharpName);
    sharpQrc << "    <file alias=\"" << job.id << "\">" << sharpName << "</file>\n";
  }
  qrc << "  </qresource>\n  <qresource prefix=\"/pictures@2x\">\n";
  qrc << sharpList;
  qrc << "  </qresource>\n</RCC>\n";
  readyQrc << "  </qresource>\n</RCC>\n";
  if (!writeWhole(dir + "/ready.qrc", readyList.toUtf8()))
    return fail("cannot write " + dir + "/ready.qrc");
  // Written last and whole: the build takes its presence as "all pictures are there".
  QSaveFile file(dir + "/pictures.qrc");
  if (!file.open(QIODevice::WriteOnly)) return fail("cannot write " + file.fileName());
  file.write(list.toUtf8());
  if (!file.commit()) return fail("cannot write " + file.fileName());
  return 0;
}

// Every picture as its GIF will look, on a grid, each with its id, over a checkered
// ground so that transparent corners show.
int writeSheet(const std::vector<Job>& jobs, const QString& path, int zoom) {
  constexpr int kSheetWidth = 1500;
  constexpr int kMaxCell = 360;  // the large designs are shown reduced
  constexpr int kLabel = 14;
  struct Placed {
    QImage image;
    int id;
    QRect at;
    bool reduced;
  };
  std::vector<Placed> placed;
  int x = 8, y = 8, rowHeight = 0;
  for (const Job& job : jobs) {
    const artgen::Picture picture = artgen::drawPicture(job.id, job.width, job.height);
    QImage shown = artgen::quantize(picture.image, picture.gif);
    bool reduced = false;
    if (shown.width() > kMaxCell || shown.height() > kMaxCell) {
      shown = shown.scaled(kMaxCell, kMaxCell, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      reduced = true;
    }
    const int w = std::max(shown.width(), 34), h = shown.height() + kLabel;
    if (x + w > kSheetWidth) {
      x = 8;
      y += rowHeight + 8;
      rowHeight = 0;
    }
    placed.push_back({shown, job.id, QRect(x, y, shown.width(), shown.height()), reduced});
    x += w + 8;
    rowHeight = std::max(rowHeight, h);
  }
  QImage sheet(kSheetWidth, y + rowHeight + 8, QImage::Format_RGB32);
  sheet.fill(QColor(52, 56, 60));
  QPainter p(&sheet);
  for (const Placed& item : placed) {
    for (int cy = 0; cy < item.at.height(); cy += 8)
      for (int cx = 0; cx < item.at.width(); cx += 8)
        p.fillRect(QRect(item.at.left() + cx, item.at.top() + cy, std::min(8, item.at.width() - cx),
                         std::min(8, item.at.height() - cy)),
                   ((cx + cy) / 8) % 2 ? QColor(120, 124, 128) : QColor(150, 154, 158));
    p.drawImage(item.at.topLeft(), item.image);
    p.setPen(item.reduced ? QColor(255, 210, 140) : QColor(230, 230, 230));
    p.setFont(artgen::sansFont(11, false));
    p.drawText(QRect(item.at.left(), item.at.bottom() + 1, std::max(item.at.width(), 34), kLabel),
               Qt::AlignLeft | Qt::AlignVCenter, QString::number(item.id));
  }
  p.end();
  if (zoom > 1) sheet = sheet.scaled(sheet.size() * zoom);
  if (!sheet.save(path)) return fail("cannot write " + path);
  return 0;
}

// The icon sizes of the desktop's icon theme that menus and launchers ask for most.
int writeIcons(const QString& dir) {
  for (const int size : {32, 48, 64, 128, 256}) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(dir).arg(size);
    if (!QDir().mkpath(folder)) return fail("cannot create " + folder);
    const QImage icon = artgen::drawAppIcon(size);
    QSaveFile file(folder + "/quorral.png");
    if (!file.open(QIODevice::WriteOnly) || !icon.save(&file, "PNG") || !file.commit())
      return fail("cannot write " + file.fileName());
  }
  return 0;
}

}  // namespace

// The build runs the generator where no session has a runtime folder; Qt's note about
// that says nothing about the pictures.
void quietAboutRuntimeFolder(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
  if (message.startsWith(QStringLiteral("QStandardPaths:"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int main(int argc, char** argv) {
  // Drawing needs fonts but no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quietAboutRuntimeFolder);
  QGuiApplication app(argc, argv);
  QString outDir, sheetPath, iconDir;
  std::vector<std::pair<int, int>> only;
  int zoom = 1;
  const QStringList args = QGuiApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--out" && hasValue) {
      outDir = args[++i];
    } else if (a == "--icon" && hasValue) {
      iconDir = args[++i];
    } else if (a == "--sheet" && hasValue) {
      sheetPath = args[++i];
    } else if (a == "--ids" && hasValue) {
      if (!parseIds(args[++i], only)) return fail("--ids takes ranges such as 3-63,301");
    } else if (a == "--zoom" && hasValue) {
      zoom = std::clamp(args[++i].toInt(), 1, 8);
    } else {
      return fail(
          "usage: quorral-artgen (--out DIR | --sheet FILE.png) [--ids RANGES] [--zoom N]\n"
          "       quorral-artgen --icon DIR");
    }
  }
  if (!iconDir.isEmpty()) return writeIcons(iconDir);
  if (outDir.isEmpty() == sheetPath.isEmpty())
    return fail("give either --out DIR or --sheet FILE.png");

  std::vector<Job> jobs = allJobs();
  if (!only.empty())
    std::erase_if(jobs, [&](const Job& job) {
      return std::none_of(only.begin(), only.end(),
                          [&](const auto& r) { return job.id >= r.first && job.id <= r.second; });
    });
  return outDir.isEmpty() ? writeSheet(jobs, sheetPath, zoom) : writeAll(jobs, outDir);
}
