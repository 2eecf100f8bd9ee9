/*
 * The transport's calls (open, receive, advance, admin, close) change the shared SessionState
 * through one of the parts; all but open and close then run post and flush. post moves what was
 * gathered for each connection into its pacer as one burst and drops connections whose backlog
 * passes the limit. flush releases the bursts that are due, reports aborted connections and hangs
 * up closing ones after their linger. Received bytes pass the fault injector first, which may hold
 * or drop them. The host is also the injector's Target, whose read bypasses that intake.
 */
#include "session/session_host.h"

#include <algorithm>
#include <utility>

#include "wire/layout.h"
#include "wire/messages.h"

namespace quorral::server::session {

// Members are built in declaration order, which this list follows: each part takes references to
// the ones before it, so reordering the fields in the header would hand a part a reference to a
// member not yet built.
SessionHost::SessionHost(ServerOptions options, LogSink log, std::unique_ptr<AccountBook> book)
    : state_(std::move(options), std::move(log), std::move(book)),
      faults_(state_.options.faults, *this, state_.log),
      news_(state_),
      reconnection_(state_, news_),
      coins_(state_, news_),
      hand_(state_, coins_, reconnection_, faults_),
      seats_(state_, news_, reconnection_, coins_, hand_),
      chat_(state_),
      console_(state_, coins_) {
  const ServerOptions& settings = state_.options;
  // People take the seats below settings.people and computers fill the rest; with two people, the
  // computers sit from seat 2 up.
  const int computers = table::kSeatCount - settings.people;
  const std::vector<table::PlayerProfile> chosen =
      table::computerProfiles(settings.seed, computers);
  for (int i = 0; i < computers; ++i) {
    const int seat = settings.people + i;
    state_.table.seatComputer(seat);
    state_.profiles[static_cast<std::size_t>(seat)] = chosen[static_cast<std::size_t>(i)];
  }
  if (settings.startDealer) state_.table.settleHand(*settings.startDealer, 0);
}

// A person who quit shows as a free seat unless a computer holds it; a person whose link is lost
// keeps the login name.
std::array<std::string, table::kSeatCount> SessionHost::seatAccounts() const {
  std::array<std::string, table::kSeatCount> seats;
  for (int seat = 0; seat < table::kSeatCount; ++seat) {
    const auto index = static_cast<std::size_t>(seat);
    if (state_.persons[index] && !state_.persons[index]->quit)
      seats[index] = state_.persons[index]->loginName;
    else if (state_.table.occupant(seat) == table::Occupant::Computer)
      seats[index] = kComputerSeatText;
  }
  return seats;
}

bool SessionHost::awaitingReconnect(int seat) const {
  // at() throws for a seat outside the array.
  const std::optional<Person>& person = state_.persons.at(static_cast<std::size_t>(seat));
  return person && person->awayUntil.has_value();
}

ConnectionId SessionHost::open(std::string_view peer) {
  // Ids start at 1 and only grow, so an id is never reused for a new connection.
  const ConnectionId id = nextId_++;
  Connection& connection = state_.connections[id];
  connection.tag = state_.tags.next();
  connection.address = std::string(peer.substr(0, peer.rfind(':')));
  state_.trace("open conn=" + std::to_string(id) + " peer=" + std::string(peer) +
               " tag=" + wire::hexTag(connection.tag));
  return id;
}

Outcome SessionHost::receive(ConnectionId id, std::span<const std::uint8_t> bytes) {
  const auto found = state_.connections.find(id);
  // An id flush already erased after an abort lands here and yields an empty Outcome.
  if (found == state_.connections.end()) return {};
  switch (faults_.intake(id, bytes)) {
    case FaultInjector::Intake::Held: return {};
    // Dropped bytes are not read, but post and flush still run so that what is due goes out.
    case FaultInjector::Intake::Dropped: post(); return flush();
    case FaultInjector::Intake::Read: break;
  }
  read(id, found->second, bytes);
  post();
  return flush();
}

void SessionHost::read(ConnectionId id, Connection& connection,
                       std::span<const std::uint8_t> bytes) {
  for (const wire::Packet& packet : connection.assembler.feed(bytes)) {
    // Once a packet marks the connection closing or aborted, the rest of this feed is not handled;
    // the assembler has already taken those bytes.
    if (connection.closing || connection.abort) break;
    handle(id, connection, packet);
  }
}

Outcome SessionHost::advance(std::int64_t nowMs) {
  // max keeps the session clock from going back even if the transport reports an earlier time.
  state_.now = std::max(state_.now, nowMs);
  // Stalls end before anything is released, so a connection whose stall ends now gets its due
  // bursts in this same flush.
  faults_.endStalls(state_.now);
  hand_.deliver(state_.match.advance(state_.now));
  seats_.expireGraces();
  // A catch-up ends once its time is reached, including exactly at now.
  for (auto& [id, connection] : state_.connections)
    if (connection.catchUpUntil && *connection.catchUpUntil <= state_.now)
      reconnection_.finishCatchUp(id, connection);
  hand_.startHandIfReady();
  chat_.sendComputerLines();
  faults_.fireDue(state_.now);
  post();
  return flush();
}

Outcome SessionHost::flush() {
  Outcome outcome;
  for (auto it = state_.connections.begin(); it != state_.connections.end();) {
    const ConnectionId id = it->first;
    Connection& connection = it->second;
    // An aborted connection is erased here rather than waiting for close, so its pending bursts
    // are never sent.
    if (connection.abort) {
      // The session is done with it: the transport's hang-up report
      // that follows finds nothing.
      (faults_.resetsOnHangUp(id) ? outcome.resets : outcome.closes).push_back(id);
      state_.log.leftOut(id, connection.log);
      faults_.forget(id);
      it = state_.connections.erase(it);
      continue;
    }
    // A stalled connection keeps its bursts in the pacer; they go out in a later flush once the
    // stall ends.
    if (!faults_.stalled(id))
      for (wire::Packet& packet : connection.pacer.release(state_.now))
        outcome.sends.push_back({id, std::move(packet)});
    // A closing connection is hung up only once its pacer is empty; hangUpAt is set once, at now
    // plus lingerMs, and the close is reported once, while the entry stays in the map until the
    // transport calls close.
    if (connection.closing && !connection.closeReported && connection.pacer.idle()) {
      if (!connection.hangUpAt) connection.hangUpAt = state_.now + connection.lingerMs;
      if (state_.now >= *connection.hangUpAt) {
        connection.closeReported = true;
        outcome.closes.push_back(id);
      }
    }
    ++it;
  }
  return outcome;
}

void SessionHost::close(ConnectionId id) {
  const auto found = state_.connections.find(id);
  if (found == state_.connections.end()) return;
  Connection& connection = found->second;
  // The link is lost before the entry is erased, because loseLink works on this connection's
  // record.
  state_.log.leftOut(id, connection.log);
  seats_.loseLink(id, connection, "closed");
  faults_.forget(id);
  state_.connections.erase(found);
  // The others hear of it with their next packets.
  post();
}

std::optional<int> SessionHost::seatOf(ConnectionId id) const {
  const auto found = state_.connections.find(id);
  return found == state_.connections.end() ? std::nullopt : found->second.seat;
}

std::optional<std::uint16_t> SessionHost::tagOf(ConnectionId id) const {
  const auto found = state_.connections.find(id);
  if (found == state_.connections.end()) return std::nullopt;
  return found->second.tag;
}

void SessionHost::handle(ConnectionId id, Connection& connection, const wire::Packet& packet) {
  const wire::MessageInfo* info = wire::findMessage(packet.type(), wire::Direction::FromClient);
  // A type the server does not know, or cannot decode, counts against the connection's
  // undecodable-log budget and is otherwise ignored.
  if (!info || !info->decoded)
    return state_.log.undecodable(id, connection.log, state_.now, packet);
  state_.traceInput(id, connection,
                    "recv conn=" + std::to_string(id) + ' ' + wire::describeReceived(packet));
  switch (packet.type()) {
    case wire::type::kLogin: seats_.handleLogin(id, connection, packet); break;
    case wire::type::kReconnect: reconnection_.handleReconnect(id, connection, packet); break;
    case wire::type::kReadyLeave: seats_.handleReadyLeave(id, connection, packet); break;
    case wire::type::kTrumpCall:
    case wire::type::kBuryKitty:
    case wire::type::kPlayCards: hand_.handleAction(id, connection, packet); break;
    case wire::type::kChatLine: chat_.handleChat(id, connection, packet); break;
    default:
      // KeepAlive needs no answer: the log line above is all it gets.
      break;
  }
}

Outcome SessionHost::admin(std::string_view line) {
  if (!console_.run(line)) return {};
  post();
  return flush();
}

void SessionHost::post() {
  hand_.reportComputerRefusals();
  // Ending a connection tells the others, which gathers more to post.
  while (!state_.gathered.empty()) {
    std::vector<ConnectionId> over;
    for (auto& [id, packets] : state_.gathered) {
      const auto found = state_.connections.find(id);
      // Packets for a connection that is gone or aborted are thrown away by the clear below.
      if (found == state_.connections.end() || found->second.abort) continue;
      found->second.pacer.queue(std::move(packets));
      if (found->second.pacer.waiting() > kMaxWaitingPackets) over.push_back(id);
    }
    state_.gathered.clear();
    // Connections over the limit are only collected while gathered is walked and lost after it is
    // cleared, since losing a link adds to gathered.
    for (const ConnectionId id : over) {
      state_.trace("send queue conn=" + std::to_string(id) + ": over " +
                   std::to_string(kMaxWaitingPackets) +
                   " packets waiting; the client cannot keep up and the connection is "
                   "dropped");
      seats_.loseLink(id, state_.connections.at(id), "dropped");
    }
  }
}

std::vector<FaultInjector::Target::PersonLink> SessionHost::personLinks() const {
  std::vector<PersonLink> links;
  for (int seat = 0; seat < table::kSeatCount; ++seat)
    if (const std::optional<Person>& person = state_.persons[static_cast<std::size_t>(seat)];
        person && person->connection)
      links.push_back({seat, *person->connection});
  return links;
}

bool SessionHost::followsTheHand(ConnectionId id) const {
  const Connection& connection = state_.connections.at(id);
  return !connection.closing && !connection.catchUpUntil;
}

std::uint64_t SessionHost::packetsGiven(ConnectionId id) {
  // operator[] inserts an empty entry when nothing is gathered for the id, which is why this
  // method is not const.
  return state_.connections.at(id).pacer.queuedCount() + state_.gathered[id].size();
}

std::uint64_t SessionHost::packetsGone(ConnectionId id) const {
  // This count includes the packets the pacer dropped as void, so it can reach packetsGiven
  // without all of them having been sent.
  return state_.connections.at(id).pacer.releasedCount();
}

void SessionHost::loseLink(ConnectionId id, const std::string& how) {
  seats_.loseLink(id, state_.connections.at(id), how);
}

void SessionHost::holdClocks(std::int64_t untilMs) {
  state_.match.holdClock(untilMs);
}

void SessionHost::read(ConnectionId id, std::span<const std::uint8_t> bytes) {
  read(id, state_.connections.at(id), bytes);
}

}  // namespace quorral::server::session
