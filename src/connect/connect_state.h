#pragma once
// The state of the connection aids: the reconnection's hidden window.
namespace quorral {

struct ConnectState {
  // frmReconnect: loaded (hidden, never shown) while a connection lost during a hand is
  // being reopened; it carries the timers TimerReconnect and TimerCount.
  bool frmReconnectLoaded = false;
};

}  // namespace quorral
