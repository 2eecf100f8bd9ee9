#pragma once
// Chat at the table: a person's line checked and passed on to those it is
// for, and the computer players' quick phrases when they are due.

#include "session/connection.h"
#include "session/outcome.h"
#include "session/session_state.h"
#include "wire/packet.h"

namespace quorral::server::session {

class ChatRelay {
 public:
  explicit ChatRelay(SessionState& state) : state_(state) {}

  // A person's chat line, checked and passed on to those it is for.
  void handleChat(ConnectionId id, Connection& connection, const wire::Packet& packet);
  // The computer players' lines that are due by now.
  void sendComputerLines();

 private:
  SessionState& state_;
};

}  // namespace quorral::server::session
