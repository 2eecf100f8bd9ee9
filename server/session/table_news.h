#pragma once
// Who sits where, as each person's client was told: the table described to
// a newcomer, a seat announced to the others, and what changed while a
// client was not told.

#include <string>

#include "session/connection.h"
#include "session/outcome.h"
#include "session/session_state.h"

namespace quorral::server::session {

class TableNews {
 public:
  explicit TableNews(SessionState& state) : state_(state) {}

  // A newcomer is shown the table, and the others the newcomer.
  void sendPlayerInfos(ConnectionId newcomer);
  // Every seated player, the connection's own first, to a client that
  // shows nobody yet.
  void describeTableTo(ConnectionId id);
  // The seat's player to every other seated client that does not show it.
  void announceSeat(int seat, ConnectionId except);
  // Seats whose player this person's client was shown but who left since.
  void tellSeatChanges(ConnectionId id, Connection& connection, bool duringHand);
  // What the client of the person at receiverSeat now shows at seat ("":
  // nobody).
  void noteShown(int receiverSeat, int seat, const std::string& account);

 private:
  SessionState& state_;
};

}  // namespace quorral::server::session
