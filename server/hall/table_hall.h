#pragma once
// The tables of one server process and the door to them: each connection
// is seated at the table its login names, and each table runs its own game
// on the one event loop, apart from the others.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "club/account_store.h"
#include "club/table_secret.h"
#include "hall/club_book.h"
#include "server_options.h"
#include "session/session_host.h"
#include "wire/messages.h"

namespace quorral::server::hall {

// What a club server runs on: its store, the secret its tokens are signed
// with, the wall clock they expire by, and where players reach it.
struct ClubSetup {
  std::unique_ptr<club::AccountStore> store;
  club::TableSecret secret;
  UnixClock unixNow;
  std::string address;
};

// The transport's one counterpart, shaped like a SessionHost: it reports
// connections, bytes, hang-ups and the time, and carries out the Outcome.
//
// A practice hall has one table and seats every connection there at once,
// as the server always did. A club hall reads each new connection's first
// packet, a login or a reconnect request, finds the table its token names
// (opening one the store assigns to this server on the first arrival) and
// from then on passes the connection's bytes to that table. A table that
// fails (its store cannot keep a settlement, or any fault of its own) is
// closed with its connections; the others play on.
class TableHall {
 public:
  TableHall(ServerOptions options, session::LogSink log);
  TableHall(ServerOptions options, session::LogSink log, ClubSetup club);
  ~TableHall();
  TableHall(const TableHall&) = delete;
  TableHall& operator=(const TableHall&) = delete;

  session::ConnectionId open(std::string_view peer);
  session::Outcome receive(session::ConnectionId id, std::span<const std::uint8_t> bytes);
  session::Outcome advance(std::int64_t nowMs);
  void close(session::ConnectionId id);
  // A console line, carried out at every table.
  session::Outcome admin(std::string_view line);

  std::size_t tableCount() const { return tables_.size(); }
  // The store's number of this club server's run.
  std::int64_t run() const { return run_; }
  // Null when this hall runs no such table.
  const session::SessionHost* table(std::string_view id) const;

  // A club connection that has not sent a whole first packet by then is
  // hung up.
  static constexpr std::int64_t kFirstPacketWithinMs = 30'000;
  // How often a club server tells the store it is alive.
  static constexpr std::int64_t kHeartbeatMs = 15'000;
  // The id of the practice hall's one table.
  static constexpr std::string_view kPracticeTable = "practice";

 private:
  struct Table {
    club::TableInfo info;
    std::unique_ptr<session::SessionHost> host;
    // The table's own connection ids, to the hall's.
    std::map<session::ConnectionId, session::ConnectionId> hallIds;
    std::array<std::string, table::kSeatCount> seatsSaved;
  };
  struct Route {
    Table* table = nullptr;
    session::ConnectionId local = 0;
  };
  // A club connection before its first whole packet.
  struct Arriving {
    std::string peer;
    std::int64_t openedMs = 0;
    std::vector<std::uint8_t> bytes;
  };

  // The table for the id, opened when the store assigns it to this
  // server; null otherwise (`why` says so).
  Table* tableFor(const std::string& id, std::string& why);
  Table& openTable(club::TableInfo info, int index);
  // The arriving connection's first packet is whole: to its table.
  session::Outcome seat(session::ConnectionId id, Arriving arriving);
  session::Outcome refuseArrival(session::ConnectionId id, bool reconnect, const std::string& why,
                                 wire::LoginResult result = wire::LoginResult::VerificationFailed);
  // Runs one call into a table and carries its outcome to the hall's
  // connection ids; a table that throws is closed.
  template <typename Call>
  session::Outcome atTable(Table& table, Call call);
  session::Outcome toHall(Table& table, const session::Outcome& local);
  session::Outcome closeTable(Table& table, const std::string& why);
  void saveSeats(Table& table);
  void heartbeat();

  ServerOptions options_;
  session::LogSink log_;
  std::optional<ClubSetup> club_;
  std::int64_t run_ = 0;
  std::int64_t now_ = 0;
  std::optional<std::int64_t> lastHeartbeat_;
  std::map<std::string, std::unique_ptr<Table>, std::less<>> tables_;
  std::map<session::ConnectionId, Route> routes_;
  std::map<session::ConnectionId, Arriving> arriving_;
  session::ConnectionId nextId_ = 1;
  int tablesOpened_ = 0;
};

}  // namespace quorral::server::hall
