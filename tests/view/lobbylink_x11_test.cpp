// The lobby link against a real X server and window manager: an Xvfb of its own on a
// free display, with openbox reparenting the windows as a desktop would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "lobbylink/lobby_link.h"

namespace {

bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string rest = path;
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string dir = rest.substr(0, colon);
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) break;
    rest = rest.substr(colon + 1);
  }
  return false;
}

pid_t spawn(const std::vector<std::string>& command, int keepFd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
  std::vector<char*> argv;
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// The X server and window manager of this test; stopped at the end of the run.
struct Desktop {
  pid_t xvfb = 0;
  pid_t openbox = 0;
  std::string problem;

  bool start() {
    // Xvfb picks a free display itself and writes its number to the pipe.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return fail("no pipe");
    xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                  "1024x768x24"},
                 fds[1]);
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&wait, 1, 10000) > 0) {
      char buffer[16];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) return fail("Xvfb did not start");
    const std::string display = ":" + number.substr(0, number.find('\n'));
    setenv("DISPLAY", display.c_str(), 1);

    openbox = spawn({"openbox"});
    return waitForWindowManager() || fail("openbox did not take the display");
  }

  // openbox names itself on the root window early in its start, and a window mapped
  // before it takes over is never managed; it is ready once it manages a probe window.
  bool waitForWindowManager() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
      xcb_disconnect(c);
      return false;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const char name[] = "_NET_CLIENT_LIST";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    auto managed = [&] {
      xcb_get_property_reply_t* reply = xcb_get_property_reply(
          c, xcb_get_property(c, 0, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 1024), nullptr);
      bool listed = false;
      if (reply != nullptr) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
          listed = listed || ids[i] == probe;
      }
      std::free(reply);
      return listed;
    };
    bool ready = false;
    for (int attempt = 0; attempt < 20 && atom != nullptr && !ready; ++attempt) {
      xcb_unmap_window(c, probe);
      xcb_map_window(c, probe);
      xcb_flush(c);
      for (int i = 0; i < 10 && !ready; ++i) {
        usleep(50000);
        ready = managed();
      }
    }
    xcb_destroy_window(c, probe);
    std::free(atom);
    xcb_disconnect(c);
    return ready;
  }

  bool fail(const char* why) {
    problem = why;
    return false;
  }

  ~Desktop() {
    for (const pid_t pid : {openbox, xvfb}) {
      if (pid <= 0) continue;
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

bool haveXvfb = false;
Desktop* desktop = nullptr;

bool waitFor(const std::function<bool()>& done, int limitMs = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return true;
}

class LobbyLinkX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveXvfb) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(desktop->problem.empty()) << desktop->problem;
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
  ASSERT_TRUE(waitFor([&] { return shown.windowHandle()->isExposed(); }));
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
  ASSERT_TRUE(waitFor([] { return quorral::lobbylink::findWindow("Harrowmere-messages") != 0; }));

  EXPECT_TRUE(
      quorral::lobbylink::postMessage(quorral::lobbylink::findWindow("Harrowmere-messages"), 1125));
  EXPECT_TRUE(waitFor([&] { return !received.empty(); }));
  EXPECT_EQ(received, std::vector<int>{1125});
  qApp->removeNativeEventFilter(&filter);
}

TEST_F(LobbyLinkX11, WindowManagerMinimisesAndRestoresTheWindow) {
  QWidget lobby;
  lobby.setWindowTitle(QStringLiteral("Harrowmere-states"));
  lobby.resize(300, 200);
  lobby.show();
  ASSERT_TRUE(waitFor([&] { return lobby.isVisible() && lobby.windowHandle()->isExposed(); }));
  const auto id = quorral::lobbylink::findWindow("Harrowmere-states");
  ASSERT_EQ(id, lobby.winId());

  EXPECT_TRUE(quorral::lobbylink::minimiseWindow(id));
  EXPECT_TRUE(waitFor([&] { return lobby.isMinimized(); }));
  EXPECT_TRUE(quorral::lobbylink::restoreWindow(id));
  EXPECT_TRUE(waitFor([&] { return !lobby.isMinimized() && lobby.windowHandle()->isExposed(); }));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  haveXvfb = onPath("Xvfb");
  if (!haveXvfb) return RUN_ALL_TESTS();
  Desktop x;
  desktop = &x;
  if (!x.start()) return RUN_ALL_TESTS();
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
