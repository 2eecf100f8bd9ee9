// The yardstick for the client's start-up: the least a Qt Widgets program does to put a
// window on the screen — one 1024 × 768 window that paints a rectangle and a line of
// text. Started with QUORRAL_EXIT_AFTER_FIRST_FRAME=1 it ends after its first paint and
// prints the time since main() in the client's own words, so bench/side-by-side.sh can
// read both programs the same way.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {

class MinimalWindow : public QWidget {
 public:
  explicit MinimalWindow(const QElapsedTimer& sinceMain, bool exitAfterFirstFrame)
      : sinceMain_(sinceMain), exitAfterFirstFrame_(exitAfterFirstFrame) {
    setFixedSize(1024, 768);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    {
      QPainter painter(this);
      painter.fillRect(rect(), QColor(22, 78, 44));
      painter.fillRect(QRect(312, 284, 400, 200), QColor(240, 230, 200));
      painter.setPen(Qt::black);
      painter.drawText(QRect(312, 284, 400, 200), Qt::AlignCenter,
                       QStringLiteral("Quorral minimal window"));
    }
    if (firstFrameDrawn_ || !exitAfterFirstFrame_) return;
    firstFrameDrawn_ = true;
    // As in the client: reported from the event loop, once the frame went to the display.
    QMetaObject::invokeMethod(
        this,
        [this] {
          std::fprintf(stderr, "quorral: first frame %.1f ms after main()\n",
                       static_cast<double>(sinceMain_.nsecsElapsed()) / 1e6);
          // The same moment on the system clock, for a start timed from before the process.
          std::fprintf(
              stderr, "quorral: first frame at %lld us of the system clock\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count()));
          QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
  }

 private:
  const QElapsedTimer& sinceMain_;
  bool exitAfterFirstFrame_;
  bool firstFrameDrawn_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceMain;
  sinceMain.start();
  QApplication app(argc, argv);
  MinimalWindow window(sinceMain,
                       qEnvironmentVariableIntValue("QUORRAL_EXIT_AFTER_FIRST_FRAME") == 1);
  window.show();
  return QApplication::exec();
}
