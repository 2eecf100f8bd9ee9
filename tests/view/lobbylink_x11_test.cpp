// The lobby link against a real X server and window manager: an Xvfb of its own on a
// free display, with openbox reparenting the windows as a desktop would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <string>
#include <vector>

#include "event_loop.h"
#include "lobbylink/lobby_link.h"
#include "x_display.h"

namespace {

using quorral::runUntil;

// A program the display needs and this machine lacks: the tests are skipped.
std::string missingProgram;
// Why the display did not come up: the tests fail.
std::string displayProblem;

class LobbyLinkX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!missingProgram.empty()) GTEST_SKIP() << missingProgram << " is not installed";
    ASSERT_TRUE(displayProblem.empty()) << displayProblem;
  }
};

TEST_F(LobbyLinkX11, FindsTopLevelWindowsByTheirExactTitle) {
  QWidget shown;
  shown.setWindowTitle(QStringLiteral("Harrowmere-linktest"));
  shown.show();
  // Created but never shown: no window manager knows it, the tree walk must find it.
  QWidget unshown;
  unshown.setWindowTitle(QStringLiteral("牌桌-未显示"));
  unshown.winId();

  using quorral::lobbylink::findWindow;
  // Once shown, the window manager has reparented it into a frame.
  ASSERT_TRUE(runUntil([&] { return shown.windowHandle()->isExposed(); }));
  EXPECT_EQ(findWindow("Harrowmere-linktest"), shown.winId());
  EXPECT_EQ(findWindow("牌桌-未显示"), unshown.winId());
  EXPECT_EQ(findWindow("Harrowmere-link"), 0u);
  EXPECT_EQ(findWindow("nobody has this title"), 0u);
}

TEST_F(LobbyLinkX11, PostedMessageReachesTheFilterOfTheWindowsProgram) {
  std::vector<int> received;
  quorral::lobbylink::MessageFilter filter([&](int message) { received.push_back(message); });
  qApp->installNativeEventFilter(&filter);
  QWidget lobby;
  lobby.setWindowTitle(QStringLiteral("Harrowmere-messages"));
  lobby.show();
  ASSERT_TRUE(runUntil([] { return quorral::lobbylink::findWindow("Harrowmere-messages") != 0; }));

  EXPECT_TRUE(
      quorral::lobbylink::postMessage(quorral::lobbylink::findWindow("Harrowmere-messages"), 1125));
  EXPECT_TRUE(runUntil([&] { return !received.empty(); }));
  EXPECT_EQ(received, std::vector<int>{1125});
  qApp->removeNativeEventFilter(&filter);
}

TEST_F(LobbyLinkX11, WindowManagerMinimisesAndRestoresTheWindow) {
  QWidget lobby;
  lobby.setWindowTitle(QStringLiteral("Harrowmere-states"));
  lobby.resize(300, 200);
  lobby.show();
  ASSERT_TRUE(runUntil([&] { return lobby.isVisible() && lobby.windowHandle()->isExposed(); }));
  const auto id = quorral::lobbylink::findWindow("Harrowmere-states");
  ASSERT_EQ(id, lobby.winId());

  EXPECT_TRUE(quorral::lobbylink::minimiseWindow(id));
  EXPECT_TRUE(runUntil([&] { return lobby.isMinimized(); }));
  EXPECT_TRUE(quorral::lobbylink::restoreWindow(id));
  EXPECT_TRUE(runUntil([&] { return !lobby.isMinimized() && lobby.windowHandle()->isExposed(); }));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  missingProgram = quorral::testing::XDisplay::missingProgram();
  if (!missingProgram.empty()) return RUN_ALL_TESTS();
  quorral::testing::XDisplay display(1024, 768);
  displayProblem = display.problem();
  if (!display.ready()) return RUN_ALL_TESTS();
  setenv("DISPLAY", display.name().c_str(), 1);
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
