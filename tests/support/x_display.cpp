#include "x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "child_process.h"

namespace quorral::testing {

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// One client connection to the display, for looking at its windows.
class Connection {
 public:
  explicit Connection(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {}
  ~Connection() { xcb_disconnect(c_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool ok() const { return xcb_connection_has_error(c_) == 0; }
  xcb_connection_t* get() const { return c_; }
  xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }

  xcb_atom_t atom(const char* name) const {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
  }

  // The window manager names the windows it manages in this property of the root window;
  // a change to it is announced to whoever listens to the root's properties.
  void listenToRootProperties() const {
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c_, root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
  }

  std::vector<xcb_window_t> managedWindows() const {
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, root(), atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096),
            nullptr),
        &std::free);
    if (!reply || reply->format != 32) return {};
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return {ids, ids + xcb_get_property_value_length(reply.get()) / 4};
  }

  std::string title(xcb_window_t window) const {
    for (const xcb_atom_t property : {atom("_NET_WM_NAME"), xcb_atom_t{XCB_ATOM_WM_NAME}}) {
      Reply<xcb_get_property_reply_t> reply(
          xcb_get_property_reply(
              c_, xcb_get_property(c_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
              nullptr),
          &std::free);
      if (reply && reply->format == 8 && xcb_get_property_value_length(reply.get()) > 0)
        return {static_cast<const char*>(xcb_get_property_value(reply.get())),
                static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
    }
    return {};
  }

  // Returns when the server sends an event or at the deadline, whichever comes first.
  void awaitEvent(Clock::time_point deadline) const {
    bool any = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
      std::free(event);
      any = true;
    }
    if (any) return;
    pollfd readable{xcb_get_file_descriptor(c_), POLLIN, 0};
    poll(&readable, 1, millisecondsUntil(deadline));
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) std::free(event);
  }

 private:
  xcb_connection_t* c_;
};

}  // namespace

std::string XDisplay::missingProgram() {
  for (const char* program : {"Xvfb", "openbox"})
    if (!onPath(program)) return program;
  return {};
}

XDisplay::XDisplay(int width, int height, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  if (startServer(width, height, deadline)) startWindowManager(deadline);
}

XDisplay::~XDisplay() {
  endChildProcess(openbox_);
  endChildProcess(xvfb_);
}

bool XDisplay::fail(const std::string& why) {
  problem_ = why;
  return false;
}

bool XDisplay::startServer(int width, int height, Clock::time_point deadline) {
  // Xvfb takes the first free display number and writes it to this pipe once it accepts
  // clients; no number is guessed, so parallel runs never collide.
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return fail("no pipe for Xvfb's display number");
  xvfb_ =
      startProcess({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-nolisten", "tcp", "-screen",
                    "0", std::to_string(width) + 'x' + std::to_string(height) + "x24"},
                   {}, pipeFds[1]);
  close(pipeFds[1]);
  std::string number;
  pollfd readable{pipeFds[0], POLLIN, 0};
  while (xvfb_ > 0 && number.find('\n') == std::string::npos &&
         poll(&readable, 1, millisecondsUntil(deadline)) == 1) {
    char buffer[16];
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;  // Xvfb ended without a display
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  if (xvfb_ <= 0) return fail("Xvfb could not be started");
  if (number.find('\n') == std::string::npos) return fail("Xvfb did not open a display");
  name_ = ':' + number.substr(0, number.find('\n'));
  return true;
}

bool XDisplay::startWindowManager(Clock::time_point deadline) {
  openbox_ = startProcess({"openbox", "--sm-disable"}, {{"DISPLAY", name_}});
  if (openbox_ <= 0) return fail("openbox could not be started");
  const Connection x(name_);
  if (!x.ok()) return fail("the display " + name_ + " does not answer");
  x.listenToRootProperties();

  // openbox names itself on the root window before it takes over the display, and a
  // window mapped in between stays unmanaged. So the test is a probe window that openbox
  // lists as managed; one mapped too early is mapped again.
  const xcb_window_t probe = xcb_generate_id(x.get());
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data;
  xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  auto managed = [&] {
    const std::vector<xcb_window_t> windows = x.managedWindows();
    return std::find(windows.begin(), windows.end(), probe) != windows.end();
  };
  while (Clock::now() < deadline) {
    if (childHasEnded(openbox_)) {
      openbox_ = 0;
      return fail("openbox ended at start");
    }
    xcb_map_window(x.get(), probe);
    xcb_flush(x.get());
    const Clock::time_point retry =
        std::min(deadline, Clock::now() + std::chrono::milliseconds(500));
    while (Clock::now() < retry) {
      if (managed()) {
        xcb_destroy_window(x.get(), probe);
        xcb_flush(x.get());
        return true;
      }
      x.awaitEvent(retry);
    }
    xcb_unmap_window(x.get(), probe);
  }
  return fail("openbox did not manage a window in time");
}

bool XDisplay::waitForWindow(const std::string& title, std::chrono::milliseconds limit) const {
  const Clock::time_point deadline = Clock::now() + limit;
  const Connection x(name_);
  if (!x.ok()) return false;
  x.listenToRootProperties();
  while (true) {
    for (const xcb_window_t window : x.managedWindows())
      if (x.title(window) == title) return true;
    if (Clock::now() >= deadline) return false;
    // A new managed window changes the root's client list; a title set after the window
    // was mapped does not, so look again now and then as well.
    x.awaitEvent(std::min(deadline, Clock::now() + std::chrono::milliseconds(100)));
  }
}

}  // namespace quorral::testing
