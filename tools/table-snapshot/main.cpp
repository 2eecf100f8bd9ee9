// quorral-table-snapshot: pictures of the table in the middle of a hand, as the client
// draws it on screens of three sizes, for the docs and for a person to look at.
//
//   quorral-table-snapshot [--out FOLDER] [--screen WxH]...
//
// Writes FOLDER/table-WxH.png for each screen (default: 1280x1024, 1024x768 and 800x600
// into the current folder). Draws on Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise, so the pictures are the same on every machine with the same fonts.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "qtplatform/window_view.h"
#include "sample_table.h"

namespace {

bool parseScreen(const std::string& text, quorral::ScreenSize& screen) {
  int width = 0, height = 0;
  char x = 0;
  if (std::sscanf(text.c_str(), "%d%c%d", &width, &x, &height) != 3 || x != 'x' || width <= 0 ||
      height <= 0)
    return false;
  screen = {width, height};
  return true;
}

int usage() {
  std::fprintf(stderr, "usage: quorral-table-snapshot [--out FOLDER] [--screen WxH]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QString out = QStringLiteral(".");
  std::vector<quorral::ScreenSize> screens;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--screen" && i + 1 < argc) {
      quorral::ScreenSize screen;
      if (!parseScreen(argv[++i], screen)) return usage();
      screens.push_back(screen);
    } else {
      return usage();
    }
  }
  if (screens.empty()) screens = {{1280, 1024}, {1024, 768}, {800, 600}};

  quorral::SampleApplication app(argv[0]);
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "quorral-table-snapshot: cannot make %s\n", qPrintable(out));
    return 1;
  }

  try {
    for (const quorral::ScreenSize& screen : screens) {
      quorral::SampleTable table(screen);
      table.deal();
      const QImage picture = table.table().grab().toImage();
      const QString path = QDir(out).filePath(
          QStringLiteral("table-%1x%2.png").arg(screen.width).arg(screen.height));
      if (!picture.save(path)) {
        std::fprintf(stderr, "quorral-table-snapshot: cannot write %s\n", qPrintable(path));
        return 1;
      }
      std::printf("%s: window %dx%d\n", qPrintable(path), picture.width(), picture.height());
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quorral-table-snapshot: %s\n", error.what());
    return 1;
  }
  return 0;
}
