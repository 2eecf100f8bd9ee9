#include "session/reconnection.h"

#include <algorithm>

#include "session/catch_up.h"
#include "wire/hand_messages.h"
#include "wire/table_messages.h"

namespace quorral::server::session {

namespace {

std::string phaseName(game::Phase phase) {
  switch (phase) {
    case game::Phase::NotStarted: return "not-started";
    case game::Phase::Dealing: return "dealing";
    case game::Phase::Answering: return "answering";
    case game::Phase::Kitty: return "kitty";
    case game::Phase::Countering: return "countering";
    case game::Phase::Playing: return "playing";
    case game::Phase::Settled: return "settled";
  }
  // Reached only for a value outside the listed phases.
  return "?";
}

// Whether two secrets are equal, in a time that does not tell how much of
// them matched.
bool sameSecret(std::string_view a, std::string_view b) {
  // A length mismatch sets differ up front, but the loop still runs over the shorter length, so
  // the work depends only on the lengths, not on where the bytes differ.
  unsigned char differ = a.size() == b.size() ? 0 : 1;
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

}  // namespace

void Reconnection::handleReconnect(ConnectionId id, Connection& connection,
                                   const wire::Packet& packet) {
  // A connection already seated by a login or a reconnect cannot switch seats this way.
  if (connection.loggedIn) {
    state_.traceInput(
        id, connection,
        "ignored conn=" + std::to_string(id) + " reconnect on a logged-in connection");
    return;
  }
  const wire::Reconnect request = wire::decodeReconnect(packet);
  std::optional<int> seat;
  // There is no break: if several seats carry the tag, the highest one wins. Seats whose person
  // quit are skipped, since those are taken back by a login instead.
  for (int each = 0; each < table::kSeatCount; ++each) {
    const std::optional<Person>& person = state_.persons[static_cast<std::size_t>(each)];
    if (person && !person->quit && person->tag == request.tag) seat = each;
  }
  if (!seat)
    return refuseReconnect(id, connection,
                           "tag " + wire::hexTag(request.tag) +
                               " names no seat waiting for its player (never given, or "
                               "the seat was given up when its grace ran out)");
  Person& person = *state_.persons[static_cast<std::size_t>(*seat)];
  // The name is compared plainly, the verification string with sameSecret.
  if (request.userName != person.loginName ||
      !sameSecret(request.verificationBeforeTag, person.verification))
    return refuseReconnect(id, connection,
                           "user " + wire::quoted(request.userName) +
                               " or the verification string differ from the login of seat " +
                               seatText(*seat));
  if (person.connection) {
    // The client found its link dead before the server did: the old
    // connection gives way to the new one.
    Connection& old = state_.connections.at(*person.connection);
    state_.trace("reconnect seat=" + seatText(*seat) +
                 " replaces conn=" + std::to_string(*person.connection) + ", still open here");
    // Clearing the old connection's seat makes loseLink return early for it, so it cannot free
    // this seat; abort marks it for hang-up.
    old.seat.reset();
    old.abort = true;
    person.connection.reset();
  }
  acceptReconnect(id, connection, *seat);
}

void Reconnection::refuseReconnect(ConnectionId id, Connection& connection,
                                   const std::string& reason) {
  // The refusal echoes the tag this connection already has, and the connection is set closing
  // rather than aborted.
  state_.send(id, wire::encodeReconnectReply(false, connection.tag));
  connection.closing = true;
  state_.trace("reconnect conn=" + std::to_string(id) + " refused: " + reason);
}

std::optional<int> Reconnection::heldSeatFor(const std::string& loginName,
                                             const std::string& verification,
                                             bool nameSuffices) const {
  // Only a seat whose person has no live connection and is marked quit or away qualifies; the
  // lowest matching seat is returned.
  for (int seat = 0; seat < table::kSeatCount; ++seat) {
    const std::optional<Person>& person = state_.persons[static_cast<std::size_t>(seat)];
    if (person && !person->connection && (person->quit || person->awayUntil) &&
        person->loginName == loginName &&
        (nameSuffices || sameSecret(verification, person->verification)))
      return seat;
  }
  return std::nullopt;
}

void Reconnection::takeSeatBack(ConnectionId id, Connection& connection, int seat) {
  Person& person = *state_.persons[static_cast<std::size_t>(seat)];
  // Read before it is cleared, to word the log line below.
  const bool quit = person.quit;
  person.quit = false;
  person.awayUntil.reset();
  person.connection = id;
  person.tag = connection.tag;
  // Its client left the table and shows nobody now.
  person.shown = {};
  connection.seat = seat;
  connection.loggedIn = true;
  // A login taking back its seat gets a login reply, not a reconnect reply, followed by the table
  // description.
  state_.reply(id, connection,
               {wire::LoginResult::Accepted, table::seatMask(seat), state_.options.autoThreshold,
                state_.options.adUrl});
  news_.describeTableTo(id);
  const std::string line =
      "returned conn=" + std::to_string(id) + " seat=" + seatText(seat) +
      " account=" + wire::quoted(state_.profiles[static_cast<std::size_t>(seat)].account) +
      ": sat down again at the seat it " + (quit ? "left during the hand" : "lost the link at");
  // Back into the hand as a reconnection is. The others see the seat taken
  // again when the hand is settled.
  if (catchUpIntoHand(id, connection, seat, line)) return;
  state_.match.setStandIn(seat, false);
  news_.announceSeat(seat, id);
  state_.trace(line + "; seated for the next hand");
}

bool Reconnection::catchUpIntoHand(ConnectionId id, Connection& connection, int seat,
                                   const std::string& line) {
  if (!state_.match.handRunning()) return false;
  // The stand-in plays on while the client shows the deal; what it does is
  // part of the table the client is sent next.
  state_.match.setStandIn(seat, true);
  state_.send(id, catchUpDeal(*state_.match.hand(), state_.handLog, seat, connection.tag));
  // With now at 120000 ms, the client has until 128000 ms to show the deal.
  connection.catchUpUntil = state_.now + kCatchUpDealMs;
  state_.trace(line + "; the deal is sent, the table follows once the client has shown it");
  return true;
}

void Reconnection::acceptReconnect(ConnectionId id, Connection& connection, int seat) {
  Person& person = *state_.persons[static_cast<std::size_t>(seat)];
  // Copied before the reset so the log can say how much grace was left: awayUntil 150000 and now
  // 120000 give 30000 ms.
  const std::optional<std::int64_t> awayUntil = person.awayUntil;
  person.awayUntil.reset();
  person.connection = id;
  person.tag = connection.tag;
  connection.seat = seat;
  connection.loggedIn = true;
  state_.send(id, wire::encodeReconnectReply(true, connection.tag));
  std::string line = "reconnect conn=" + std::to_string(id) + " seat=" + seatText(seat) +
                     " tag=" + wire::hexTag(connection.tag) + ": accepted";
  // Absent when no grace was running for the seat.
  if (awayUntil) line += " with " + seconds(*awayUntil - state_.now) + " of grace left";
  if (catchUpIntoHand(id, connection, seat, line)) return;
  state_.match.setStandIn(seat, false);
  state_.trace(line + "; between hands: the last result and the seats' changes are sent");
  catchUpBetweenHands(id, connection);
}

void Reconnection::finishCatchUp(ConnectionId id, Connection& connection) {
  // Cleared first, whatever follows; a connection that lost its seat in the meantime needs nothing
  // more.
  connection.catchUpUntil.reset();
  if (!connection.seat) return;
  const int seat = *connection.seat;
  state_.match.setStandIn(seat, false);
  if (!state_.match.handRunning()) {
    state_.trace("caught up conn=" + std::to_string(id) + " seat=" + seatText(seat) +
                 ": the hand ended meanwhile");
    catchUpBetweenHands(id, connection);
    return;
  }
  const CatchUpState caughtUp =
      catchUpState(*state_.match.hand(), state_.handLog, seat, connection.tag);
  for (const wire::Packet& packet : caughtUp.packets) state_.send(id, packet);
  news_.tellSeatChanges(id, connection, true);
  // The packets gathered for this connection so far set how long the pacer needs to deliver them.
  const std::size_t count = state_.gathered[id].size();
  // No clock runs out on the person before the client can have shown
  // all this: the pacing of its packets, and the pauses of what it shows.
  state_.match.holdClock(state_.now + SendPacer::quietMs(count) + caughtUp.pausesMs);
  state_.trace("caught up conn=" + std::to_string(id) + " seat=" + seatText(seat) +
               " phase=" + phaseName(state_.match.hand()->phase()) +
               " packets=" + std::to_string(count) + ": the seat is the person's again");
}

void Reconnection::catchUpBetweenHands(ConnectionId id, Connection& connection) {
  // Every caller has set connection.seat first.
  const int seat = *connection.seat;
  // A result exists only if the last hand reached one; encodeHandEvent may also yield nothing, and
  // then no result is sent.
  if (const game::HandMachine* hand = state_.match.hand(); hand && hand->result())
    if (std::optional<wire::Packet> result =
            wire::encodeHandEvent(*hand->result(), seat, connection.tag, state_.options.stake))
      state_.send(id, std::move(*result));
  news_.tellSeatChanges(id, connection, false);
  // Other seated people's ready flags are resent as Ready news about their account, which the
  // pacer matches when it cancels that player's queued arrival.
  for (int other = 0; other < table::kSeatCount; ++other) {
    const std::string& account = state_.profiles[static_cast<std::size_t>(other)].account;
    if (other != seat && state_.table.occupant(other) == table::Occupant::Person &&
        state_.table.isReady(other))
      state_.send(id, wire::encodePlayerReady(account, connection.tag),
                  {PlayerNews::Kind::Ready, account});
  }
}

}  // namespace quorral::server::session
