/*
 * Connects the server's connections to one or more tables, each a SessionHost with its own
 * connection ids. Without a club there is a single practice table, and each new connection is
 * opened straight at it. With a club, tables are made from the options and the store, and each
 * connection is held until its first whole packet, a login or reconnect whose token names the
 * table. That table is opened from the store if it is not already open. Every call into a host
 * goes through atTable, which maps its ids back to hall ids, writes changed seats to the store,
 * and closes the table if the host throws.
 */
#include "hall/table_hall.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "club/table_token.h"
#include "wire/layout.h"
#include "wire/messages.h"
#include "wire/table_messages.h"

namespace quorral::server::hall {

namespace {

using session::ConnectionId;

// The table's seat texts go to the store as they are.
static_assert(session::SessionHost::kComputerSeatText == club::kComputerSeat);
using session::Outcome;

// Sends are moved, while closes and resets are copied, each kept in order after what is already
// there.
void append(Outcome& into, Outcome&& more) {
  into.sends.insert(into.sends.end(), std::make_move_iterator(more.sends.begin()),
                    std::make_move_iterator(more.sends.end()));
  into.closes.insert(into.closes.end(), more.closes.begin(), more.closes.end());
  into.resets.insert(into.resets.end(), more.resets.begin(), more.resets.end());
}

// The room name of a server's Nth table, as the lobby lists it.
std::string tableName(const std::string& server, int number) {
  return server + ' ' + std::to_string(number) + "\u53f7\u684c";  // "号桌"
}

}  // namespace

// The practice table gets index 0 and no book, and open() counts on it being the only table.
TableHall::TableHall(ServerOptions options, session::LogSink log)
    : options_(std::move(options)), log_(std::move(log)) {
  club::TableInfo practice;
  practice.id = std::string(kPracticeTable);
  practice.people = options_.people;
  practice.stake = options_.stake;
  openTable(std::move(practice), 0);
}

TableHall::TableHall(ServerOptions options, session::LogSink log, ClubSetup club)
    : options_(std::move(options)), log_(std::move(log)), club_(std::move(club)) {
  club::AccountStore& store = *club_->store;
  // The run number is needed before any table opens, because each ClubBook keys its settlements
  // with it.
  run_ = store.startRun(options_.serverName);
  // lastHeartbeat_ stays empty here, so the first advance sends another heartbeat.
  heartbeat();
  for (int number = 1; number <= options_.tables; ++number) {
    club::TableInfo info;
    // Table ids are "<server>-<number>", such as "east-2", and are written to the store before the
    // table opens.
    info.id = options_.serverName + '-' + std::to_string(number);
    info.name = tableName(options_.serverName, number);
    info.stake = options_.stake;
    info.people = options_.people;
    info.server = options_.serverName;
    info.address = club_->address;
    store.saveTable(info);
    openTable(std::move(info), number);
  }
}

TableHall::~TableHall() = default;

const session::SessionHost* TableHall::table(std::string_view id) const {
  const auto found = tables_.find(id);
  return found == tables_.end() ? nullptr : found->second->host.get();
}

TableHall::Table& TableHall::openTable(club::TableInfo info, int index) {
  ServerOptions options = options_;
  // Each table deals its own cards and seats its own computer players.
  options.seed = options_.seed + static_cast<std::uint64_t>(index) * 7919;
  options.people = info.people;
  options.stake = info.stake;
  auto table = std::make_unique<Table>();
  Table& opened = *table;
  opened.info = std::move(info);
  session::LogSink log = log_;
  if (club_) {
    // Every line of a club table names it.
    const std::string prefix = '[' + opened.info.id + "] ";
    // The prefixed sink also goes to the table's ClubBook, so its settle lines carry the table's
    // id.
    log = [sink = log_, prefix](std::string_view line) { sink(prefix + std::string(line)); };
    opened.host = std::make_unique<session::SessionHost>(
        options, log,
        std::make_unique<ClubBook>(*club_->store, club_->secret, opened.info.id, run_,
                                   club_->unixNow, log));
  } else {
    opened.host = std::make_unique<session::SessionHost>(options, log);
  }
  // This counts every table opened, closed ones included, so tableFor's tablesOpened_ + 1 gives
  // each new table an index not used before.
  ++tablesOpened_;
  tables_[opened.info.id] = std::move(table);
  // This publishes the new table's seats at once; the call writes only when they differ from
  // seatsSaved.
  saveSeats(opened);
  return opened;
}

TableHall::Table* TableHall::tableFor(const std::string& id, std::string& why) {
  // This is reached only for club arrivals, so club_ is set here.
  if (const auto found = tables_.find(id); found != tables_.end()) return found->second.get();
  std::optional<club::TableInfo> info = club_->store->findTable(id);
  if (!info) {
    why = "the store has no table " + id;
    return nullptr;
  }
  if (info->server != options_.serverName) {
    why = "table " + id + " is run by server " + info->server;
    return nullptr;
  }
  // A stored seat count out of range, such as 0 or 7, falls back to the full table::kSeatCount.
  if (info->people < 1 || info->people > table::kSeatCount) info->people = table::kSeatCount;
  return &openTable(std::move(*info), tablesOpened_ + 1);
}

ConnectionId TableHall::open(std::string_view peer) {
  const ConnectionId id = nextId_++;
  if (!club_) {
    // The practice table is the only entry in tables_.
    Table& practice = *tables_.begin()->second;
    const ConnectionId local = practice.host->open(peer);
    practice.hallIds[local] = id;
    routes_[id] = {&practice, local};
    return id;
  }
  // The connection waits unrouted until a whole first packet has come.
  arriving_[id] = {std::string(peer), now_, {}};
  return id;
}

Outcome TableHall::receive(ConnectionId id, std::span<const std::uint8_t> bytes) {
  if (const auto route = routes_.find(id); route != routes_.end()) {
    const ConnectionId local = route->second.local;
    return atTable(*route->second.table,
                   [&](session::SessionHost& host) { return host.receive(local, bytes); });
  }
  const auto found = arriving_.find(id);
  if (found == arriving_.end()) return {};
  Arriving& arriving = found->second;
  arriving.bytes.insert(arriving.bytes.end(), bytes.begin(), bytes.end());
  // Bytes past the first packet stay in the buffer and reach the host with it in seat().
  if (arriving.bytes.size() < wire::kPacketSize) return {};
  Arriving whole = std::move(arriving);
  arriving_.erase(found);
  return seat(id, std::move(whole));
}

Outcome TableHall::seat(ConnectionId id, Arriving arriving) {
  const wire::Packet first(
      std::span<const std::uint8_t, wire::kPacketSize>(arriving.bytes.data(), wire::kPacketSize));
  const bool reconnect = first.type() == wire::type::kReconnect;
  if (first.type() != wire::type::kLogin && !reconnect)
    return refuseArrival(
        id, false, "its first packet is of type " + std::to_string(first.type()) + ", not a login");
  const std::string verification = reconnect
                                       ? wire::decodeReconnect(first).verificationBeforeTag
                                       : wire::verificationBeforeTag(wire::decodeLogin(first));
  // Only the table is read here, from a token signed by the club; the
  // table's book checks the rest (expiry, account, a token taken before).
  const club::ReadToken read = club::readToken(verification, club_->secret, club_->unixNow());
  if (read.problem == club::TokenProblem::Malformed)
    return refuseArrival(id, reconnect, "the verification string is no token");
  if (read.problem == club::TokenProblem::BadSignature)
    return refuseArrival(id, reconnect, "the token's signature is wrong");
  std::string why;
  Table* table = nullptr;
  try {
    table = tableFor(read.token.tableId, why);
  } catch (const std::exception& error) {
    // The store is away: this login cannot sit down now.
    return refuseArrival(id, reconnect, std::string("the store failed: ") + error.what(),
                         wire::LoginResult::GameNotStarted);
  }
  if (!table) return refuseArrival(id, reconnect, why);
  // The route and hallIds are filled before the bytes are fed, so the host's replies to this first
  // packet map back to the hall id.
  const ConnectionId local = table->host->open(arriving.peer);
  table->hallIds[local] = id;
  routes_[id] = {table, local};
  return atTable(*table, [&](session::SessionHost& host) {
    return host.receive(local, std::span<const std::uint8_t>(arriving.bytes));
  });
}

Outcome TableHall::refuseArrival(ConnectionId id, bool reconnect, const std::string& why,
                                 wire::LoginResult result) {
  log_("refused conn=" + std::to_string(id) + (reconnect ? " reconnect: " : " login: ") + why);
  Outcome outcome;
  // A reconnect gets a negative reconnect reply and a login gets a login reply with the result;
  // the connection is closed in the same outcome.
  outcome.sends.push_back({id, reconnect ? wire::encodeReconnectReply(false, 0)
                                         : wire::encodeLoginReply({result, 0, 0, {}}, 0)});
  outcome.closes.push_back(id);
  return outcome;
}

Outcome TableHall::advance(std::int64_t nowMs) {
  // Hall time never goes backwards, even if an earlier nowMs arrives.
  now_ = std::max(now_, nowMs);
  Outcome outcome;
  for (auto each = arriving_.begin(); each != arriving_.end();) {
    // Connections that have sent no whole first packet within kFirstPacketWithinMs of opening are
    // closed.
    if (now_ - each->second.openedMs < kFirstPacketWithinMs) {
      ++each;
      continue;
    }
    log_("closed conn=" + std::to_string(each->first) + ": no login within " +
         std::to_string(kFirstPacketWithinMs / 1000) + "s");
    outcome.closes.push_back(each->first);
    each = arriving_.erase(each);
  }
  // In club mode a heartbeat goes to the store at most once every kHeartbeatMs.
  if (club_ && (!lastHeartbeat_ || now_ - *lastHeartbeat_ >= kHeartbeatMs)) {
    lastHeartbeat_ = now_;
    heartbeat();
  }
  // A table closed on the way leaves the map: step by id.
  std::vector<Table*> tables;
  for (const auto& [id, table] : tables_) tables.push_back(table.get());
  for (Table* table : tables)
    append(outcome,
           atTable(*table, [&](session::SessionHost& host) { return host.advance(now_); }));
  return outcome;
}

void TableHall::close(ConnectionId id) {
  // A connection that is still arriving is dropped here; one that is already routed is unrouted
  // below.
  arriving_.erase(id);
  const auto route = routes_.find(id);
  if (route == routes_.end()) return;
  Table& table = *route->second.table;
  const ConnectionId local = route->second.local;
  // The route and the hall id are removed before the host hears of the close, so toHall drops
  // anything the host answers now.
  routes_.erase(route);
  table.hallIds.erase(local);
  // Whatever it answers goes out at the next advance.
  atTable(table, [&](session::SessionHost& host) {
    host.close(local);
    return Outcome{};
  });
}

// Every admin line goes to every table, through the same list of pointers that advance uses.
Outcome TableHall::admin(std::string_view line) {
  Outcome outcome;
  std::vector<Table*> tables;
  for (const auto& [id, table] : tables_) tables.push_back(table.get());
  for (Table* table : tables)
    append(outcome, atTable(*table, [&](session::SessionHost& host) { return host.admin(line); }));
  return outcome;
}

template <typename Call>
Outcome TableHall::atTable(Table& table, Call call) {
  // An exception from the host, the id mapping or the seat save is caught, and the whole table is
  // closed.
  try {
    Outcome local = call(*table.host);
    Outcome outcome = toHall(table, local);
    saveSeats(table);
    return outcome;
  } catch (const std::exception& error) {
    return closeTable(table, error.what());
  }
}

Outcome TableHall::toHall(Table& table, const Outcome& local) {
  Outcome outcome;
  const auto hallId = [&](ConnectionId id) -> std::optional<ConnectionId> {
    // Host ids with no hall id, such as a connection the hall has already closed, are dropped.
    const auto found = table.hallIds.find(id);
    if (found == table.hallIds.end()) return std::nullopt;
    return found->second;
  };
  for (const session::Send& send : local.sends)
    if (const auto id = hallId(send.to)) outcome.sends.push_back({*id, send.packet});
  for (const ConnectionId each : local.closes)
    if (const auto id = hallId(each)) outcome.closes.push_back(*id);
  for (const ConnectionId each : local.resets)
    if (const auto id = hallId(each)) outcome.resets.push_back(*id);
  return outcome;
}

Outcome TableHall::closeTable(Table& table, const std::string& why) {
  // The id is copied because tables_.erase at the end destroys the table, and table.info with it.
  const std::string id = table.info.id;
  log_("table " + id + " closed: " + why);
  Outcome outcome;
  for (const auto& [local, hallId] : table.hallIds) {
    // Every connection at the table is reset and loses its route, so its later bytes are ignored.
    outcome.resets.push_back(hallId);
    routes_.erase(hallId);
  }
  if (club_) {
    try {
      // Empty seat names show the table as empty in the store.
      club_->store->saveSeats(id, std::vector<std::string>(table::kSeatCount));
    } catch (const std::exception&) {
      // The store is likely what failed; the seats are written again when
      // the table opens.
    }
  }
  tables_.erase(id);
  return outcome;
}

void TableHall::saveSeats(Table& table) {
  if (!club_) return;
  const std::array<std::string, table::kSeatCount> seats = table.host->seatAccounts();
  // seatsSaved changes only after a successful write, so a failed write is tried again on the next
  // call.
  if (seats == table.seatsSaved) return;
  try {
    club_->store->saveSeats(table.info.id, {seats.begin(), seats.end()});
    table.seatsSaved = seats;
  } catch (const std::exception& error) {
    // The lobby's list is behind until the next change; the game goes on.
    log_("seats of table " + table.info.id + " not saved: " + error.what());
  }
}

void TableHall::heartbeat() {
  try {
    // The heartbeat carries the server's name, its club address and the current Unix time.
    club_->store->heartbeat({options_.serverName, club_->address, club_->unixNow()});
  } catch (const std::exception& error) {
    log_("heartbeat not saved: " + std::string(error.what()));
  }
}

}  // namespace quorral::server::hall
