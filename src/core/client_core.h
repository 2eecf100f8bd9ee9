#pragma once
// The one door through which every event enters the client. Each entry runs its
// handler; an ending client (ClientEnded) or a run-time error (RunTimeError, or any
// other standard exception) unwinds to the outermost entry, which restores the lobby
// for a run-time error, prints its reason to stderr and marks the client ended. Entries reached
// from inside a wait (nested) let the exception pass on, so that the wait that let them in unwinds
// too.
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>

#include "base/input.h"
#include "core/context.h"

namespace quorral {

class ClientCore {
 public:
  explicit ClientCore(Platform& platform) : ctx_(platform) {}

  Context& context() { return ctx_; }
  bool ended() const { return ended_; }
  const std::string& endReason() const { return endReason_; }
  // Counts the entries that may have changed a window model: every one but a pump tick
  // that only counted. The windows need a sync only once it has moved since the last.
  std::uint64_t changes() const { return changes_; }
  // True when the pump's next ticks can only count until the next event: the platform may
  // let them wait and run them all before that event (see PumpWaitsForAnEvent).
  bool pumpWaitsForAnEvent();

  void onLoad();
  void onUnload();
  void onTimer(TimerId id);
  void onSocketData(std::span<const std::uint8_t> bytes);
  void onSocketClosed();
  // A request from the lobby. One that arrives while another event is being handled
  // (inside a wait that lets events through) is held and handled, in order, once that
  // event is done: leaving and connecting again never cut into a handler halfway.
  void onLobbyMessage(int message);
  void onMouse(const MouseEvent& event);
  // The table window was minimised, restored or resized by the user or the desktop.
  void onTableResized();
  void onTableActivated();
  // Another window became the active one: the table's keys rest until it is active again.
  void onTableDeactivated();
  // A key pressed while the table window is active, whichever of its boxes has the keys.
  // True when the table used it (Esc, F1, the C of Alt + C, the keys that play from the
  // hand while the chat line does not have them), so that the box does not
  // take it as typing too. Keys while the window is not active, or minimised, do nothing.
  bool onKey(const KeyEvent& key);
  // A key pressed while the chat history window is the active window.
  void onChatHistoryKey(const KeyEvent& key);
  // The advertisement pane finished loading its page, or failed to.
  void onPageLoaded(bool ok);
  // The user changed the text of a text box; its element already holds the new text and
  // caret.
  void onTextChanged(const std::string& window, const std::string& family, int index);

  // Runs any handler as an event entry.
  void enter(const std::function<void()>& handler);

 private:
  // The client's end at the outermost entry; a run-time error hands back to the lobby.
  void finish(const std::string& reason, bool restoreLobby);
  void handleHeldLobbyMessages();

  Context ctx_;
  bool tableActive_ = false;
  int depth_ = 0;
  std::uint64_t changes_ = 0;
  bool quietEntry_ = false;  // the entry being left changed nothing the windows show
  std::deque<int> heldLobbyMessages_;
  bool ended_ = false;
  std::string endReason_;
};

}  // namespace quorral
