// quorral-table-snapshot: pictures of the table in the middle of a hand, as the client
// draws it on screens of three sizes, for the docs and for a person to look at.
//
//   quorral-table-snapshot [--out FOLDER] [--screen WxH]... [--exit-dialog]
//
// Writes FOLDER/table-WxH.png for each screen (default: 1280x1024, 1024x768 and 800x600
// into the current folder). With --exit-dialog the user has just pressed the exit button:
// the pictures, exit-dialog-WxH.png, show the exit confirmation over the table as the
// desktop composes it, at its own place and opacity. Draws on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise, so the pictures are the same on every machine with the same
// fonts.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "media/dialogs.h"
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
  std::fprintf(stderr,
               "usage: quorral-table-snapshot [--out FOLDER] [--screen WxH]... [--exit-dialog]\n");
  return 2;
}

// The table window with the exit confirmation laid over it where the desktop puts it.
QImage withExitDialog(quorral::SampleTable& table) {
  quorral::Context& ctx = table.ctx();
  ctx.session.g_bHandActive = true;  // the sample is a hand in progress
  table.core().enter([&] { quorral::ShowExitDialog(ctx); });
  table.windows().sync();
  quorral::WindowView& dialog = table.windows().exitDialog();
  QImage picture = table.table().grab().toImage();
  QPainter painter(&picture);
  painter.setOpacity(dialog.windowOpacity());
  painter.drawImage(dialog.geometry().topLeft() - table.table().geometry().topLeft(),
                    dialog.grab().toImage());
  painter.end();
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  QString out = QStringLiteral(".");
  std::vector<quorral::ScreenSize> screens;
  bool exitDialog = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--screen" && i + 1 < argc) {
      quorral::ScreenSize screen;
      if (!parseScreen(argv[++i], screen)) return usage();
      screens.push_back(screen);
    } else if (arg == "--exit-dialog") {
      exitDialog = true;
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
      const QImage picture = exitDialog ? withExitDialog(table) : table.table().grab().toImage();
      const QString path = QDir(out).filePath(
          QStringLiteral("%1-%2x%3.png")
              .arg(exitDialog ? QStringLiteral("exit-dialog") : QStringLiteral("table"))
              .arg(screen.width)
              .arg(screen.height));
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
