#pragma once
// What the parts of the session share: the options, the log, the one table
// with its match, the connections and the people, and the packets gathered
// for the connections while one input is handled.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "computer/computer_chat.h"
#include "match/match.h"
#include "server_options.h"
#include "session/account_book.h"
#include "session/connection.h"
#include "session/login_allowance.h"
#include "session/outcome.h"
#include "session/person.h"
#include "session/send_pacer.h"
#include "session/session_log.h"
#include "table/game_table.h"
#include "table/player_profile.h"
#include "table/session_tags.h"
#include "wire/messages.h"
#include "wire/packet.h"

namespace quorral::server::session {

// A seat as the log names it: its mask.
std::string seatText(int seat);
// A time in whole seconds, rounded up: "5s".
std::string seconds(std::int64_t ms);

// SessionHost owns it; the parts it hands each input to (logins and seats,
// reconnection, the hand, chat, coins, the console) keep a reference.
struct SessionState {
  SessionState(ServerOptions serverOptions, LogSink sink, std::unique_ptr<AccountBook> accounts);
  SessionState(const SessionState&) = delete;
  SessionState& operator=(const SessionState&) = delete;

  ServerOptions options;
  SessionLog log;
  table::GameTable table;
  std::array<table::PlayerProfile, table::kSeatCount> profiles{};
  table::SessionTagSource tags;
  game::Match match;
  computer::ComputerChat computerChat;
  // Packets are gathered per connection while one input is handled and
  // then queued as one burst each (SessionHost::post), so an event's
  // packets travel together.
  std::map<ConnectionId, std::vector<QueuedPacket>> gathered;
  std::map<ConnectionId, Connection> connections;
  std::array<std::optional<Person>, table::kSeatCount> persons{};
  // Where people's profiles come from and their coins go; without one
  // given, the practice table's.
  std::unique_ptr<AccountBook> book;
  LoginAllowance logins;
  // Every event of the hand under way (or the last one), for catch-ups.
  std::vector<game::Outgoing> handLog;
  // The transport's clock as last reported.
  std::int64_t now = 0;

  // news says what the packet tells of a player, so that the pacer can
  // drop it once a newer packet makes it void.
  void send(ConnectionId id, wire::Packet packet, PlayerNews news = {});
  void sendToSeated(const std::function<wire::Packet(const Connection&)>& build,
                    const PlayerNews& news = {});
  void reply(ConnectionId id, Connection& connection, const wire::LoginReply& reply);
  // Logs a client action the server does not take, with its reason.
  void refuseAction(ConnectionId id, const std::string& what, const std::string& reason);
  // The log line of something a connection's input caused, within its
  // budget.
  void traceInput(ConnectionId id, Connection& connection, const std::string& line);
  void trace(const std::string& line) const { log.trace(line); }
  game::SeatSet computerSeats() const;
};

}  // namespace quorral::server::session
