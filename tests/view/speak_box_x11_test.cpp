// A speech bubble on a real X server with a window manager and no compositor (an Xvfb of
// its own with openbox): the desktop shows the table through the bubble's cut-away
// corners, and the fade runs on the platform's own timers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>
#include <cstdlib>
#include <string>

#include "chat/speak_box.h"
#include "event_loop.h"
#include "sample_table.h"
#include "x_display.h"

namespace quorral {
namespace {

// A program the display needs and this machine lacks: the tests are skipped.
std::string missingProgram;
// Why the display did not come up: the tests fail.
std::string displayProblem;

class SpeakBoxX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!missingProgram.empty()) GTEST_SKIP() << missingProgram << " is not installed";
    ASSERT_TRUE(displayProblem.empty()) << displayProblem;
  }
};

TEST_F(SpeakBoxX11, TheDesktopShowsTheTableAroundTheBubble) {
  SampleTable client{{1024, 768}};
  ASSERT_TRUE(runUntil([&] { return client.table().windowHandle()->isExposed(); }));
  client.core().enter([&] {
    CreateSpeakBox(client.ctx(), 2);
    ShowSpeakBox(client.ctx(), 2, u"合作愉快！", 210, 8, 4, 2000);
  });
  client.windows().sync();
  WindowView& bubble = client.windows().speakBox(2);
  const FrmSpeakBoxModel& model = client.ctx().frmSpeakBox[2];
  // The platform's timer steps the fade up to its peak.
  ASSERT_TRUE(runUntil([&] { return model.opacity == 208; }));
  ASSERT_TRUE(runUntil([&] { return bubble.windowHandle()->isExposed(); }));
  runFor(200);  // the window manager has placed and drawn it

  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  const QImage table = client.table().grab().toImage();
  const QImage drawn = bubble.grab().toImage();
  const QPoint at = bubble.geometry().topLeft();
  ASSERT_EQ(at, QPoint(410, 70));
  const QPoint tableAt = client.table().geometry().topLeft();
  // The corners and the side of the tail show the table beneath; the body shows the
  // bubble (opaque: without a compositor the window's opacity is not drawn).
  for (const QPoint p : {QPoint(0, 0), QPoint(179, 0), QPoint(0, 89), QPoint(179, 89),
                         QPoint(40, 4), QPoint(130, 4)}) {
    EXPECT_EQ(screen.pixel(at + p), table.pixel(at + p - tableAt)) << p.x() << "," << p.y();
    EXPECT_NE(screen.pixel(at + p), drawn.pixel(p)) << p.x() << "," << p.y();
  }
  for (const QPoint p : {QPoint(90, 60), QPoint(170, 60), QPoint(80, 10)})
    EXPECT_EQ(screen.pixel(at + p), drawn.pixel(p)) << p.x() << "," << p.y();
}

}  // namespace
}  // namespace quorral

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  quorral::missingProgram = quorral::testing::XDisplay::missingProgram();
  if (!quorral::missingProgram.empty()) return RUN_ALL_TESTS();
  quorral::testing::XDisplay display(1024, 768);
  quorral::displayProblem = display.problem();
  if (!display.ready()) return RUN_ALL_TESTS();
  setenv("DISPLAY", display.name().c_str(), 1);
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
