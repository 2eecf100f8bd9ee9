#pragma once
// People coming back to their seat: a reconnect request after a lost link,
// or a login that takes back a seat its person left, and the catch-up that
// brings the client's table up to the hand.

#include <cstdint>
#include <optional>
#include <string>

#include "session/connection.h"
#include "session/outcome.h"
#include "session/session_state.h"
#include "session/table_news.h"
#include "wire/packet.h"

namespace quorral::server::session {

// How long a reconnected client may take to show its catch-up deal before
// the rest of the table is sent anyway.
inline constexpr std::int64_t kCatchUpDealMs = 8'000;

class Reconnection {
 public:
  Reconnection(SessionState& state, TableNews& news) : state_(state), news_(news) {}

  void handleReconnect(ConnectionId id, Connection& connection, const wire::Packet& packet);
  // The seat a person left (a quit during the hand, or a lost link still in
  // its grace) and that this login may take back: the same login name and
  // verification string as the seat's own login, or the same name alone
  // when the book has proven the login's account.
  std::optional<int> heldSeatFor(const std::string& loginName, const std::string& verification,
                                 bool nameSuffices = false) const;
  // The person sits down again at the seat it left: into the hand under
  // way with a reconnection's catch-up, or between hands for the next.
  void takeSeatBack(ConnectionId id, Connection& connection, int seat);
  // The rest of the catch-up, once the client has shown its deal (or its
  // time is up).
  void finishCatchUp(ConnectionId id, Connection& connection);

 private:
  void refuseReconnect(ConnectionId id, Connection& connection, const std::string& reason);
  void acceptReconnect(ConnectionId id, Connection& connection, int seat);
  // A person back at the seat during a hand gets the catch-up a reconnection
  // gets, while the stand-in plays on; false when no hand runs.
  bool catchUpIntoHand(ConnectionId id, Connection& connection, int seat, const std::string& line);
  // Between hands: what changed at the table, and the last hand's result.
  void catchUpBetweenHands(ConnectionId id, Connection& connection);

  SessionState& state_;
  TableNews& news_;
};

}  // namespace quorral::server::session
