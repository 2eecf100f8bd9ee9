#pragma once
// The session's one door: connections, logins, the table and its hands,
// without sockets or clock. The transport calls it; it hands each input to
// the part that deals with it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "match/match.h"
#include "server_options.h"
#include "session/admin_commands.h"
#include "session/chat_relay.h"
#include "session/coin_keeper.h"
#include "session/connection.h"
#include "session/fault_injector.h"
#include "session/hand_relay.h"
#include "session/outcome.h"
#include "session/reconnection.h"
#include "session/seat_keeper.h"
#include "session/session_log.h"
#include "session/session_state.h"
#include "session/table_news.h"
#include "wire/packet.h"

namespace quorral::server::session {

// Everything the server knows about its connections and its one table,
// without any socket or clock: the transport reports opened connections,
// received bytes, hang-ups and the time, and carries out the returned
// Outcome, which may address any connection. Keeping the protocol here lets
// tests drive whole exchanges without a network on a virtual clock; the
// computer players sit at the same table and act on that clock.
//
// The host owns the state its parts share (session_state.h) and the parts:
// logins and seats, reconnection, the hand, chat, coins and the console.
// Faults a test asked for are carried out in front of them by the fault
// injector, which reaches the session through FaultInjector::Target.
class SessionHost : private FaultInjector::Target {
 public:
  // Without a book the table is a practice table (practice_book.h).
  SessionHost(ServerOptions options, LogSink log, std::unique_ptr<AccountBook> book = nullptr);

  // peer is only for the log, e.g. "127.0.0.1:51000".
  ConnectionId open(std::string_view peer);
  // Packets produced by the bytes go out at once when their connection is
  // quiet, else at a later advance().
  Outcome receive(ConnectionId id, std::span<const std::uint8_t> bytes);
  // The transport's clock, in milliseconds from any fixed start; it never
  // goes back. Releases the packets whose quiet time has passed.
  Outcome advance(std::int64_t nowMs);
  // The connection is gone, by either side. Between hands its seat
  // becomes free; during a hand the person has the reconnect grace to come
  // back, while a computer player stands in.
  void close(ConnectionId id);
  // One line an operator typed on the server's console ("close-table
  // TEXT"); the text is UTF-8.
  Outcome admin(std::string_view line);

  std::optional<int> seatOf(ConnectionId id) const;
  // Who sits where, as a club's table list shows it: the person's account,
  // kComputerSeatText for a computer player, "" for a free seat. A person
  // who lost the link keeps the seat.
  std::array<std::string, table::kSeatCount> seatAccounts() const;
  static constexpr std::string_view kComputerSeatText = "*";
  std::optional<std::uint16_t> tagOf(ConnectionId id) const;
  const game::Match& match() const { return state_.match; }
  // Whether the seat's person lost the link and may still come back.
  bool awaitingReconnect(int seat) const;

  // See connection.h and reconnection.h.
  static constexpr std::int64_t kHangUpLingerMs = session::kHangUpLingerMs;
  static constexpr std::int64_t kCatchUpDealMs = session::kCatchUpDealMs;

 private:
  // Packets one connection may have waiting. A whole hand's catch-up is
  // about 150 packets and the busiest table adds a few a second, while the
  // client takes at most one a tick: 600 are 30 s (bursts of 100) to 90 s
  // (single packets) of backlog, by when the client has fallen behind for
  // good. A seated client never gets near it from others' logins and
  // leaves, which the pacer drops as void.
  static constexpr std::size_t kMaxWaitingPackets = 600;

  // The packets in the bytes, each handed to its part, until the
  // connection is being ended.
  void read(ConnectionId id, Connection& connection, std::span<const std::uint8_t> bytes);
  void handle(ConnectionId id, Connection& connection, const wire::Packet& packet);
  // Queues what was gathered for each connection as one burst.
  void post();
  // Everything due by now on every connection.
  Outcome flush();

  // FaultInjector::Target
  std::vector<PersonLink> personLinks() const override;
  bool followsTheHand(ConnectionId id) const override;
  std::uint64_t packetsGiven(ConnectionId id) override;
  std::uint64_t packetsGone(ConnectionId id) const override;
  void loseLink(ConnectionId id, const std::string& how) override;
  void holdClocks(std::int64_t untilMs) override;
  void read(ConnectionId id, std::span<const std::uint8_t> bytes) override;

  SessionState state_;
  FaultInjector faults_;
  TableNews news_;
  Reconnection reconnection_;
  CoinKeeper coins_;
  HandRelay hand_;
  SeatKeeper seats_;
  ChatRelay chat_;
  AdminCommands console_;
  ConnectionId nextId_ = 1;
};

}  // namespace quorral::server::session
