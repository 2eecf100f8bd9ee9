#include "session/session_state.h"

#include <utility>

#include "session/practice_book.h"

namespace quorral::server::session {

namespace {

// The client's play clock runs 10 s, started only after it has shown the
// play before (up to 2 s for a failed throw's notice, 1 s for a finished
// trick) and after the packet's pacing: the server's clock must not run
// out first, or the client's own late play would be refused after it has
// already taken the cards from its hand.
constexpr std::int64_t kPlayClockMs = 14'000;

game::DealSource dealSourceFor(const ServerOptions& options) {
  if (options.deck) return game::DealSource::scripted({*options.deck});
  return game::DealSource::seeded(options.seed);
}

game::MatchOptions matchOptionsFor(const ServerOptions& options) {
  game::MatchOptions match;
  match.computerDelayMs = options.computerDelayMs;
  match.callStyle = options.computerCalls;
  // The client plays by itself when its clock runs out: this clock is
  // for a client that does not.
  match.timings.playMs = kPlayClockMs;
  return match;
}

}  // namespace

std::string seatText(int seat) {
  return std::to_string(table::seatMask(seat));
}

std::string seconds(std::int64_t ms) {
  return std::to_string((ms + 999) / 1000) + "s";
}

SessionState::SessionState(ServerOptions serverOptions, LogSink sink,
                           std::unique_ptr<AccountBook> accounts)
    : options(std::move(serverOptions)),
      log(std::move(sink), options.quiet),
      tags(options.seed),
      match(table, dealSourceFor(options), matchOptionsFor(options)),
      computerChat(options.seed, options.computerDelayMs),
      book(accounts ? std::move(accounts) : std::make_unique<PracticeBook>(options.personCoins)) {}

void SessionState::send(ConnectionId id, wire::Packet packet, PlayerNews news) {
  trace("sent conn=" + std::to_string(id) + ' ' + wire::describeSent(packet));
  gathered[id].push_back({std::move(packet), std::move(news)});
}

void SessionState::sendToSeated(const std::function<wire::Packet(const Connection&)>& build,
                                const PlayerNews& news) {
  for (const auto& [id, connection] : connections)
    if (connection.seat && !connection.closing) send(id, build(connection), news);
}

void SessionState::reply(ConnectionId id, Connection& connection, const wire::LoginReply& reply) {
  gathered[id].push_back({wire::encodeLoginReply(reply, connection.tag), {}});
  trace("sent conn=" + std::to_string(id) + ' ' + wire::describe(reply, connection.tag));
}

void SessionState::refuseAction(ConnectionId id, const std::string& what,
                                const std::string& reason) {
  const auto found = connections.find(id);
  const std::string line = "refused conn=" + std::to_string(id) + ' ' + what + ": " + reason;
  if (found == connections.end()) return trace(line);
  traceInput(id, found->second, line);
}

void SessionState::traceInput(ConnectionId id, Connection& connection, const std::string& line) {
  log.input(id, connection.log, now, line);
}

game::SeatSet SessionState::computerSeats() const {
  game::SeatSet seats = 0;
  for (int seat = 0; seat < table::kSeatCount; ++seat)
    if (table.occupant(seat) == table::Occupant::Computer) seats |= game::onlySeat(seat);
  return seats;
}

}  // namespace quorral::server::session
