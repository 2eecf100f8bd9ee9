#include "core/client_core.h"

#include <cstdio>
#include <utility>

#include "base/errors.h"
#include "chat/chat_input.h"
#include "chat/speak_box.h"
#include "connect/leaving.h"
#include "connect/proxy.h"
#include "connect/reconnect.h"
#include "core/mouse_routes.h"
#include "core/play_keys.h"
#include "link/lobby.h"
#include "media/notices.h"
#include "session/deal_animation.h"
#include "session/launch.h"
#include "session/reconnect_count.h"
#include "session/transport.h"
#include "table/actions.h"
#include "table/card_record_panel.h"
#include "table/key_focus.h"
#include "table/keys.h"
#include "table/layout.h"
#include "table/markers.h"

namespace quorral {

void ClientCore::enter(const std::function<void()>& handler) {
  if (ended_) return;
  {
    // The depth goes back down however the handler leaves, so that one failure can
    // never make a later entry believe it is nested; the change is counted either way.
    ++depth_;
    struct EntryGuard {
      ClientCore& core;
      ~EntryGuard() {
        --core.depth_;
        if (!std::exchange(core.quietEntry_, false)) ++core.changes_;
      }
    } guard{*this};
    try {
      handler();
      // The record of the cards gone follows whatever the entry changed of the hand.
      if (depth_ == 1) FollowCardRecord(ctx_);
      // Whatever the event changed (a card played, a deal begun, the call buttons gone),
      // the keyboard focus stays on something that is there.
      AimKeyFocus(ctx_);
    } catch (const ClientEnded& end) {
      if (depth_ > 1) throw;
      finish(end.what(), /*restoreLobby=*/false);
    } catch (const std::exception& error) {
      // A RunTimeError, or anything a handler did not foresee (an .at() past the end,
      // a failed allocation): the outcome of a run-time error either way.
      if (depth_ > 1) throw;
      finish(std::string("run-time error: ") + error.what(), /*restoreLobby=*/true);
    }
  }
  if (depth_ == 0) handleHeldLobbyMessages();
}

void ClientCore::handleHeldLobbyMessages() {
  while (!heldLobbyMessages_.empty() && !ended_) {
    const int message = heldLobbyMessages_.front();
    heldLobbyMessages_.pop_front();
    onLobbyMessage(message);
  }
}

void ClientCore::finish(const std::string& reason, bool restoreLobby) {
  endReason_ = reason;
  ended_ = true;
  if (restoreLobby) {
    std::fprintf(stderr, "quorral: %s\n", reason.c_str());
    try {
      ReturnToLobby(ctx_);
    } catch (const std::exception&) {
      // No lobby to return to: ending is all that is left.
    }
  }
}

void ClientCore::onLoad() {
  enter([this] { LaunchTable(ctx_); });
}

void ClientCore::onUnload() {
  enter([this] { UnloadTable(ctx_); });
}

void ClientCore::onTimer(TimerId id) {
  enter([this, id] {
    // A timer switched off after its tick was queued does not fire.
    if (!ctx_.timers[id].enabled()) return;
    // Every timer of the list has its handler, named after it; no default, so a timer
    // without one does not compile.
    switch (id) {
#define QUORRAL_TIMER_HANDLER(name, interval) \
  case TimerId::name:                         \
    name##_Timer(ctx_);                       \
    break;
      QUORRAL_TIMERS(QUORRAL_TIMER_HANDLER)
#undef QUORRAL_TIMER_HANDLER
    }
    quietEntry_ = id == TimerId::TimerBong && ctx_.session.pumpTickOnlyCounted;
  });
}

bool ClientCore::pumpWaitsForAnEvent() {
  return !ended_ && ctx_.timers.TimerBong.enabled() && PumpWaitsForAnEvent(ctx_);
}

void ClientCore::onSocketData(std::span<const std::uint8_t> bytes) {
  enter([this, bytes] { OnDataArrival(ctx_, bytes); });
}

void ClientCore::onSocketClosed() {
  enter([this] { OnSocketClose(ctx_); });
}

void ClientCore::onLobbyMessage(int message) {
  if (depth_ > 0) {
    heldLobbyMessages_.push_back(message);
    return;
  }
  enter([this, message] {
    if (ctx_.session.lobbyMessagesHooked) OnLobbyMessage(ctx_, message);
  });
}

void ClientCore::onMouse(const MouseEvent& event) {
  enter([this, &event] {
    if (const MouseHandler handler = FindMouseRoute(event.window, event.family))
      handler(ctx_, event);
  });
}

void ClientCore::onTableResized() {
  enter([this] { OnTableResize(ctx_); });
}

void ClientCore::onTableActivated() {
  tableActive_ = true;
  enter([this] { OnTableActivate(ctx_); });
}

void ClientCore::onTableDeactivated() {
  tableActive_ = false;
}

bool ClientCore::onKey(const KeyEvent& key) {
  bool used = false;
  enter([this, &key, &used] {
    if (!tableActive_ || ctx_.MainForm.minimised) return;
    // The input line sees its keys first (Enter sends); the hand and the call buttons
    // take theirs when the line does not have the keys (core/play_keys.h); the table's
    // own keys work whichever has them.
    if (ctx_.MainForm.focus == &ctx_.MainForm.Chat) used = OnChatKey(ctx_, key);
    used = OnPlayKey(ctx_, key) || used;
    used = OnTableKey(ctx_, key) || used;
  });
  return used;
}

void ClientCore::onChatHistoryKey(const KeyEvent& key) {
  enter([this, &key] { OnChatHistoryKey(ctx_, key); });
}

void ClientCore::onPageLoaded(bool ok) {
  enter([this, ok] {
    if (ok) {
      OnAdvertisementLoaded(ctx_);
    } else {
      OnAdvertisementFailed(ctx_);
    }
  });
}

void ClientCore::onTextChanged(const std::string& window, const std::string& family,
                               int /*index*/) {
  // The chat line answers its edits (a Backspace into the address); the line itself is
  // read when it is sent.
  enter([this, &window, &family] {
    if (window == "MainForm" && family == "Chat") OnChatEdited(ctx_);
  });
}

}  // namespace quorral
