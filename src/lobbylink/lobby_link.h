#pragma once
// The window-message link between a lobby and the table window on X11. Both programs
// find each other's top-level window by its exact title and talk through ClientMessages
// of one atom of our own; docs/lobby-link.md describes the link for other lobbies.
//
// Everything here runs on the GUI thread over a connection of its own to the display
// named by DISPLAY. Without a display, nothing is found and nothing is sent.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

namespace quorral::lobbylink {

// An X11 window id; 0 means none.
using WindowId = std::uint64_t;

// The ClientMessage type of every lobby message (format 32, data.l[0] = the message).
inline constexpr char kMessageAtomName[] = "_QUORRAL_LOBBY_MESSAGE";

// True when an X display can be reached.
bool hasDisplay();

// The top-level window whose title is exactly this (UTF-8), or 0. Windows the window
// manager lists come first; an unlisted one (not shown yet, or no window manager) is
// found by walking the window tree below the root.
WindowId findWindow(const std::string& titleUtf8);

// Posts lobby message `message` with both parameters 0; false when it could not be sent.
bool postMessage(WindowId window, int message);

// Asks the window manager to restore and activate the window (and maps it when unmapped).
bool restoreWindow(WindowId window);

// Asks the window manager to minimise the window.
bool minimiseWindow(WindowId window);

// Catches the lobby messages sent to this program's windows. Install it on the
// application; each message reaches the handler from the event loop shortly after, never
// from inside Qt's own X event processing, so the handler may run waits of its own.
class MessageFilter : public QAbstractNativeEventFilter {
 public:
  using Handler = std::function<void(int message)>;
  explicit MessageFilter(Handler handler);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  Handler handler_;
  std::uint32_t atom_ = 0;
  QObject queue_;  // context of the queued calls: dropped with the filter
};

}  // namespace quorral::lobbylink
