#pragma once
// An X server of a test's own with a window manager on it: Xvfb on a display number it
// finds free itself, and openbox managing (framing, minimising) windows as a desktop
// would. Everything waits for the event it needs, with a limit; the destructor ends
// exactly the two processes started here.
#include <sys/types.h>

#include <chrono>
#include <string>

namespace quorral::testing {

class XDisplay {
 public:
  // The program a display needs that is not installed, or empty when both are.
  static std::string missingProgram();

  // Starts Xvfb with one screen of this size, then openbox, and returns once openbox
  // manages new windows, or once `limit` has passed (then problem() says what failed).
  XDisplay(int width, int height, std::chrono::milliseconds limit = std::chrono::seconds(20));
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool ready() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }
  // The value for DISPLAY, as ":N".
  const std::string& name() const { return name_; }

  // Waits until the window manager manages a window with exactly this title; false
  // when none has appeared within the limit.
  bool waitForWindow(const std::string& title,
                     std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

 private:
  bool startServer(int width, int height, std::chrono::steady_clock::time_point deadline);
  bool startWindowManager(std::chrono::steady_clock::time_point deadline);
  bool fail(const std::string& why);

  pid_t xvfb_ = 0;
  pid_t openbox_ = 0;
  std::string name_;
  std::string problem_;
};

}  // namespace quorral::testing
