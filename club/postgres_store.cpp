/*
 * Keeps the club's accounts, settled hands, table tokens, runs, tables and servers in PostgreSQL
 * through one libpq connection. Every statement goes through run(), which passes values as text
 * parameters and turns each failure into StoreError, ConnectionLost or Conflict by way of fail().
 * Each public call wraps its work in reconnectingOnce(), which on ConnectionLost reconnects and
 * repeats the whole call. settleHand and the schema creation also run inside inTransaction(),
 * which repeats the body on Conflict. The constructor connects and creates the schema before any
 * other call, and settleHand relies on the hand key so that a repeated call changes nothing.
 */
#include "postgres_store.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>

#include "open_store.h"
#include "seat_change.h"
#include "settlement_crash.h"

namespace quorral::club {

namespace {

// How often a transaction that lost to another's lock runs before the call
// gives up.
constexpr int kConflictTries = 4;

// Taken while the tables are created, so that two processes starting on an
// empty database do not both create them.
constexpr const char* kSchemaLockKey = "7103";

// Every statement is IF NOT EXISTS or ON CONFLICT DO NOTHING, so running this on a database that
// already has the tables changes nothing and leaves the stored version as it was. The CHECK on
// only_row allows a single version row, and the CHECKs on coins and score make a write that would
// go negative fail on the server. A hand_seats row needs its hand and its account to exist.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS schema_version (
  only_row INTEGER PRIMARY KEY CHECK (only_row = 1),
  version INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS accounts (
  name TEXT PRIMARY KEY,
  password_hash TEXT NOT NULL DEFAULT '',
  coins BIGINT NOT NULL CHECK (coins >= 0),
  initial_coins BIGINT NOT NULL,
  wins INTEGER NOT NULL DEFAULT 0,
  losses INTEGER NOT NULL DEFAULT 0,
  score BIGINT NOT NULL DEFAULT 0 CHECK (score >= 0),
  logins INTEGER NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS hands (
  hand_key TEXT PRIMARY KEY,
  table_id TEXT NOT NULL,
  tax BIGINT NOT NULL,
  settled_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS hand_seats (
  hand_key TEXT NOT NULL REFERENCES hands (hand_key),
  seat INTEGER NOT NULL,
  account TEXT NOT NULL REFERENCES accounts (name),
  applied BIGINT NOT NULL,
  coins_after BIGINT NOT NULL,
  PRIMARY KEY (hand_key, seat)
);
CREATE INDEX IF NOT EXISTS hand_seats_by_account ON hand_seats (account);
CREATE TABLE IF NOT EXISTS tokens (
  id TEXT PRIMARY KEY,
  expires_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS tokens_by_expiry ON tokens (expires_at);
CREATE TABLE IF NOT EXISTS runs (
  run BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  server TEXT NOT NULL,
  started_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS tables (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  stake BIGINT NOT NULL,
  people INTEGER NOT NULL,
  server TEXT NOT NULL,
  address TEXT NOT NULL,
  seat0 TEXT NOT NULL DEFAULT '',
  seat1 TEXT NOT NULL DEFAULT '',
  seat2 TEXT NOT NULL DEFAULT '',
  seat3 TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS servers (
  name TEXT PRIMARY KEY,
  address TEXT NOT NULL,
  last_seen BIGINT NOT NULL
);
INSERT INTO schema_version (only_row, version) VALUES (1, 1) ON CONFLICT DO NOTHING;
)sql";

// The connection went away (the server restarted, the network broke): the
// call may run again on a new one.
class ConnectionLost : public StoreError {
 public:
  using StoreError::StoreError;
};

// The transaction lost to another's lock and was rolled back by the server.
class Conflict : public StoreError {
 public:
  using StoreError::StoreError;
};

// Seconds since the epoch as decimal text, the form every parameter takes.
std::string now() {
  return std::to_string(static_cast<std::int64_t>(std::time(nullptr)));
}

std::string number(std::int64_t value) {
  return std::to_string(value);
}

void ignoreNotice(void*, const char*) {}

// libpq error texts end in a newline; stripping it and any trailing spaces leaves no line break at
// the end of the thrown message.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

// A statement's result rows, read as text.
class PostgresStore::Rows {
 public:
  // Takes ownership of the result and frees it with PQclear when its owner goes. The unique_ptr
  // makes Rows movable out of run() but not copyable.
  explicit Rows(PGresult* result) : result_(result, &PQclear) {}

  int count() const { return PQntuples(result_.get()); }
  // Rows a command changed (INSERT, UPDATE, DELETE).
  int changed() const { return std::atoi(PQcmdTuples(result_.get())); }
  // Copies exactly the value's byte length. A NULL column comes back as an empty string.
  std::string text(int row, int column) const {
    return std::string(PQgetvalue(result_.get(), row, column),
                       PQgetlength(result_.get(), row, column));
  }
  // Reads a row selected with kTableColumns: columns 0 to 5 are the table's fields and 6 to 9 its
  // four seats.
  TableInfo table(int row) const {
    TableInfo table;
    table.id = text(row, 0);
    table.name = text(row, 1);
    table.stake = integer(row, 2);
    table.people = static_cast<int>(integer(row, 3));
    table.server = text(row, 4);
    table.address = text(row, 5);
    for (int seat = 0; seat < 4; ++seat) table.seats.push_back(text(row, 6 + seat));
    return table;
  }
  // Parses the whole text as a signed 64-bit number. A NULL (empty text), a trailing character as
  // in "12x", or a value past the int64 range each throws StoreError instead of yielding a partial
  // value.
  std::int64_t integer(int row, int column) const {
    const char* begin = PQgetvalue(result_.get(), row, column);
    const char* end = begin + PQgetlength(result_.get(), row, column);
    std::int64_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end) {
      throw StoreError("account store: the database answered " + std::string(begin, end) +
                       " where a number belongs");
    }
    return value;
  }

 private:
  std::unique_ptr<PGresult, decltype(&PQclear)> result_;
};

// Copies the password out of the parsed URI so that fail() can mask it in every message. A URI
// libpq cannot parse is refused before any connection is tried. If createSchema throws, the
// connection is closed here, because the destructor does not run for a constructor that throws.
PostgresStore::PostgresStore(const std::string& uri)
    : uri_(uri), display_(locationForDisplay(uri)) {
  char* parseError = nullptr;
  PQconninfoOption* options = PQconninfoParse(uri.c_str(), &parseError);
  if (options == nullptr) {
    PQfreemem(parseError);
    throw StoreError("account store " + display_ + ": not a PostgreSQL connection URI");
  }
  for (PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    if (std::strcmp(option->keyword, "password") == 0 && option->val != nullptr) {
      password_ = option->val;
    }
  }
  PQconninfoFree(options);

  connect();
  try {
    createSchema();
  } catch (...) {
    PQfinish(connection_);
    throw;
  }
}

PostgresStore::~PostgresStore() {
  PQfinish(connection_);
}

void PostgresStore::connect() {
  // A URI without its own connect_timeout would wait as long as the
  // network does for an unreachable host.
  const char* keywords[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
  const char* values[] = {"10", "quorral", uri_.c_str(), nullptr};
  // With expand_dbname set to 1, the URI given as dbname is expanded. Its settings come after the
  // first two keywords and take precedence over them, so the 10 seconds apply only when the URI
  // names no connect_timeout of its own.
  connection_ = PQconnectdbParams(keywords, values, 1);
  if (connection_ == nullptr) throw StoreError("account store " + display_ + ": out of memory");
  // A failed connection still has a handle that holds the message. The message is read, the handle
  // freed and connection_ set to null before fail() runs, so fail() sees no connection and throws
  // ConnectionLost.
  if (PQstatus(connection_) != CONNECTION_OK) {
    const std::string message = PQerrorMessage(connection_);
    PQfinish(connection_);
    connection_ = nullptr;
    fail("connecting", message, nullptr);
  }
  // Error texts without DETAIL lines, which would quote the values of a
  // failed row; notices (a table that already exists) are not for the log.
  PQsetErrorVerbosity(connection_, PQERRORS_TERSE);
  PQsetNoticeProcessor(connection_, ignoreNotice, nullptr);
}

// Builds one message and replaces each occurrence of the password with ***, then chooses the
// exception. A missing or broken connection gives ConnectionLost whatever the SQL state. SQL
// states 40001 (serialization failure) and 40P01 (deadlock detected) give Conflict. Anything else
// gives StoreError.
void PostgresStore::fail(const char* doing, const std::string& message, const char* sqlState) {
  std::string text = "account store " + display_ + ": " + doing + ": " + trimmed(message);
  if (!password_.empty()) {
    for (auto at = text.find(password_); at != std::string::npos; at = text.find(password_, at)) {
      text.replace(at, password_.size(), "***");
    }
  }
  if (connection_ == nullptr || PQstatus(connection_) != CONNECTION_OK) throw ConnectionLost(text);
  if (sqlState != nullptr &&
      (std::strcmp(sqlState, "40001") == 0 || std::strcmp(sqlState, "40P01") == 0)) {
    throw Conflict(text);
  }
  throw StoreError(text);
}

// Sends one statement with $1, $2 … filled from params in order, all as text, with their types
// left to the server, and asks for text results. It returns only on a command or row result. Any
// other status throws through fail(), with the message from the result or, when there is none,
// from the connection.
PostgresStore::Rows PostgresStore::run(const char* sql, const Params& params, const char* doing) {
  // Checked first so that a call on a dropped connection throws ConnectionLost, which
  // reconnectingOnce can act on.
  if (connection_ == nullptr || PQstatus(connection_) != CONNECTION_OK) {
    fail(doing, "not connected", nullptr);
  }
  std::vector<const char*> values;
  for (const std::string& param : params) {
    // Values travel as C strings: a NUL byte would cut one short, and a
    // shorter name is another name.
    if (param.find('\0') != std::string::npos) {
      throw StoreError("account store " + display_ + ": " + doing + ": a value holds a NUL byte");
    }
    values.push_back(param.c_str());
  }
  PGresult* result = PQexecParams(connection_, sql, static_cast<int>(values.size()), nullptr,
                                  values.data(), nullptr, nullptr, 0);
  const ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return Rows(result);
  std::string message = result != nullptr ? PQresultErrorMessage(result) : "";
  if (message.empty()) message = PQerrorMessage(connection_);
  // The SQL state is copied into a string before PQclear frees the result it points into.
  const char* field = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const std::string sqlState = field != nullptr ? field : "";
  PQclear(result);
  fail(doing, message, sqlState.c_str());
}

// Runs call, and on ConnectionLost first tries PQreset on the same connection; only if that fails
// does it open a new one with connect(). It then runs call once more. A second loss, or a failing
// connect(), reaches the caller. Each call passed in must be able to start again from nothing,
// including a transaction cut off midway, which the server has rolled back.
template <class Call>
auto PostgresStore::reconnectingOnce(Call call) {
  try {
    return call();
  } catch (const ConnectionLost&) {
    if (connection_ != nullptr) PQreset(connection_);
    if (connection_ == nullptr || PQstatus(connection_) != CONNECTION_OK) {
      PQfinish(connection_);
      connection_ = nullptr;
      connect();
    }
    return call();
  }
}

// Wraps body in BEGIN and COMMIT. On Conflict it rolls back and starts over, up to kConflictTries
// (4) attempts, and the last Conflict is rethrown as a plain StoreError. Any other exception rolls
// back and propagates unchanged; for ConnectionLost, this lets reconnectingOnce rerun the whole
// transaction.
template <class Body>
auto PostgresStore::inTransaction(const char* doing, Body body) {
  for (int attempt = 1;; ++attempt) {
    run("BEGIN", {}, doing);
    try {
      auto result = body();
      // COMMIT sits inside the try, so a serialization failure reported at commit is retried like
      // one reported by the body.
      run("COMMIT", {}, doing);
      return result;
    } catch (const Conflict& conflict) {
      rollbackQuietly();
      if (attempt == kConflictTries) throw StoreError(conflict.what());
    } catch (...) {
      rollbackQuietly();
      throw;
    }
  }
}

// Does nothing on a broken connection, where the server drops the open transaction itself. It
// ignores the result of ROLLBACK, so the exception being handled is the one that propagates.
void PostgresStore::rollbackQuietly() {
  if (connection_ != nullptr && PQstatus(connection_) == CONNECTION_OK) {
    PQclear(PQexec(connection_, "ROLLBACK"));
  }
}

// The advisory lock lasts until COMMIT or ROLLBACK, so a second process starting at the same time
// waits here until the first one's tables are committed.
void PostgresStore::createSchema() {
  const char* doing = "creating its tables";
  inTransaction(doing, [&] {
    run("SELECT pg_advisory_xact_lock($1)", {kSchemaLockKey}, doing);
    // PQexec rather than run(): the schema is several statements, and PQexecParams accepts only
    // one.
    PGresult* result = PQexec(connection_, kSchema);
    const bool created = PQresultStatus(result) == PGRES_COMMAND_OK;
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    if (!created) fail(doing, message, nullptr);
    const Rows version = run("SELECT version FROM schema_version", {}, doing);
    // A version equal to or older than kSchemaVersion is accepted; only a newer one is refused.
    if (version.count() == 1 && version.integer(0, 0) > kSchemaVersion) {
      throw StoreError("account store " + display_ + ": made by a newer Quorral (schema " +
                       version.text(0, 0) + ", this one knows " + number(kSchemaVersion) + ")");
    }
    return true;
  });
}

// $3 is used twice, so initial_coins starts equal to coins, the base that unbalancedAccounts
// measures against. A negative score is raised to 0 to meet the table's CHECK. An existing name
// changes no row, and the call returns false instead of throwing.
bool PostgresStore::createAccount(const Account& account) {
  if (!isValidAccountName(account.name)) {
    throw StoreError("account names are 1 to 16 letters, digits, '_' or '-'");
  }
  if (account.coins < 0) throw StoreError("an account cannot start with fewer than 0 coins");
  return reconnectingOnce([&] {
    return run("INSERT INTO accounts (name, password_hash, coins, initial_coins, wins, losses, "
               "score, logins, created_at) VALUES ($1, $2, $3, $3, $4, $5, $6, $7, $8) "
               "ON CONFLICT (name) DO NOTHING",
               {account.name, account.passwordHash, number(account.coins), number(account.wins),
                number(account.losses), number(std::max<std::int64_t>(0, account.score)),
                number(account.logins), now()},
               "creating an account")
               .changed() == 1;
  });
}

std::optional<Account> PostgresStore::findAccount(std::string_view name) {
  // A name with no row gives nullopt. wins, losses and logins are cut to int32.
  return reconnectingOnce([&]() -> std::optional<Account> {
    const Rows rows =
        run("SELECT name, password_hash, coins, wins, losses, score, logins FROM accounts "
            "WHERE name = $1",
            {std::string(name)}, "looking up an account");
    if (rows.count() == 0) return std::nullopt;
    Account account;
    account.name = rows.text(0, 0);
    account.passwordHash = rows.text(0, 1);
    account.coins = rows.integer(0, 2);
    account.wins = static_cast<std::int32_t>(rows.integer(0, 3));
    account.losses = static_cast<std::int32_t>(rows.integer(0, 4));
    account.score = rows.integer(0, 5);
    account.logins = static_cast<std::int32_t>(rows.integer(0, 6));
    return account;
  });
}

// Sorted by name. The vector is sized from the row count and then filled in place.
std::vector<Account> PostgresStore::listAccounts() {
  return reconnectingOnce([&] {
    const Rows rows =
        run("SELECT name, password_hash, coins, wins, losses, score, logins FROM accounts "
            "ORDER BY name",
            {}, "listing the accounts");
    std::vector<Account> accounts(static_cast<std::size_t>(rows.count()));
    for (int row = 0; row < rows.count(); ++row) {
      Account& account = accounts[static_cast<std::size_t>(row)];
      account.name = rows.text(row, 0);
      account.passwordHash = rows.text(row, 1);
      account.coins = rows.integer(row, 2);
      account.wins = static_cast<std::int32_t>(rows.integer(row, 3));
      account.losses = static_cast<std::int32_t>(rows.integer(row, 4));
      account.score = rows.integer(row, 5);
      account.logins = static_cast<std::int32_t>(rows.integer(row, 6));
    }
    return accounts;
  });
}

// Zero changed rows means there is no such account. That is checked after reconnectingOnce
// returns, so it is not retried.
void PostgresStore::setPasswordHash(std::string_view name, std::string_view hash) {
  const int changed = reconnectingOnce([&] {
    return run("UPDATE accounts SET password_hash = $2 WHERE name = $1",
               {std::string(name), std::string(hash)}, "setting a password")
        .changed();
  });
  if (changed == 0) throw StoreError("no account " + std::string(name));
}

void PostgresStore::recordLogin(std::string_view name) {
  const int changed = reconnectingOnce([&] {
    return run("UPDATE accounts SET logins = logins + 1 WHERE name = $1", {std::string(name)},
               "counting a login")
        .changed();
  });
  if (changed == 0) throw StoreError("no account " + std::string(name));
}

// Returns true only for the first claim of an id. The CTE also forgets tokens that expired more
// than kTokenMemorySeconds ago; at time 10000 that is every expires_at below 6400. The id being
// claimed is exempt from that delete, so the same statement never removes the row it is checking
// against.
bool PostgresStore::claimToken(std::string_view id, std::int64_t expiresAt) {
  const std::string forgetBefore =
      number(static_cast<std::int64_t>(std::time(nullptr)) - kTokenMemorySeconds);
  return reconnectingOnce([&] {
    return run("WITH forgotten AS (DELETE FROM tokens WHERE expires_at < $3 AND id <> $1) "
               "INSERT INTO tokens (id, expires_at) VALUES ($1, $2) ON CONFLICT (id) DO NOTHING",
               {std::string(id), number(expiresAt), forgetBefore}, "taking a table token")
               .changed() == 1;
  });
}

// RETURNING hands back the identity the database generated for the new row.
std::int64_t PostgresStore::startRun(std::string_view serverName) {
  return reconnectingOnce([&] {
    return run("INSERT INTO runs (server, started_at) VALUES ($1, $2) RETURNING run",
               {std::string(serverName), now()}, "starting a run")
        .integer(0, 0);
  });
}

// Idempotent by hand key. The first transaction to insert the hands row writes every seat. A later
// call with the same key only reads back the stored seats and leaves written at its default.
// reconnectingOnce can therefore rerun the whole transaction after a lost COMMIT answer without
// applying the hand twice.
SettleResult PostgresStore::settleHand(const HandSettlement& hand) {
  if (hand.handKey.empty()) throw StoreError("a hand without a key cannot be settled");
  const char* doing = "settling a hand";
  const SettleResult settled = reconnectingOnce([&] {
    return inTransaction(doing, [&] {
      SettleResult result;
      // Waits for another transaction writing the same key, then finds it.
      const Rows inserted =
          run("INSERT INTO hands (hand_key, table_id, tax, settled_at) VALUES ($1, $2, $3, $4) "
              "ON CONFLICT (hand_key) DO NOTHING",
              {hand.handKey, hand.tableId, number(hand.tax), now()}, doing);
      // Another call already settled this key, so the stored applied and coins_after values are
      // returned in seat order.
      if (inserted.changed() == 0) {
        const Rows seats =
            run("SELECT account, applied, coins_after FROM hand_seats WHERE hand_key = $1 "
                "ORDER BY seat",
                {hand.handKey}, doing);
        for (int row = 0; row < seats.count(); ++row) {
          result.seats.push_back(
              {seats.text(row, 0), seats.integer(row, 1), seats.integer(row, 2)});
        }
        return result;
      }
      // Crash-test points come after the hands row, after each seat and after the commit. A crash
      // before COMMIT leaves nothing behind, since the server rolls back a transaction whose
      // connection is gone.
      settlementStep();
      // Accounts are locked in name order, so two hands sharing players
      // wait for each other instead of deadlocking.
      std::set<std::string> names;
      // The set also removes duplicates, so an account with two seats is locked once.
      for (const SeatSettlement& seat : hand.seats) names.insert(seat.account);
      for (const std::string& name : names) {
        // FOR UPDATE holds each row until the transaction ends, so the coins read below cannot
        // change under it. A missing account throws and rolls back the whole hand.
        if (run("SELECT 1 FROM accounts WHERE name = $1 FOR UPDATE", {name}, doing).count() == 0) {
          throw StoreError("hand " + hand.handKey + " not settled: no account " + name);
        }
      }
      // Numbers the seats by their position in hand.seats from 0; with the hand key, this forms
      // hand_seats' primary key.
      int seatIndex = 0;
      for (const SeatSettlement& seat : hand.seats) {
        const Rows account =
            run("SELECT coins, score FROM accounts WHERE name = $1", {seat.account}, doing);
        // Example: coins 30 and a seat losing 50 give applied -30 and coinsAfter 0, and score 10
        // with levels -15 gives scoreAfter 0. An account seated twice reads the coins its earlier
        // seat just wrote.
        const SeatChange change = changeFor(account.integer(0, 0), account.integer(0, 1), seat);
        run("UPDATE accounts SET coins = $2, score = $3, wins = wins + $4, losses = losses + $5 "
            "WHERE name = $1",
            {seat.account, number(change.coinsAfter), number(change.scoreAfter),
             number(seat.won ? 1 : 0), number(seat.won ? 0 : 1)},
            doing);
        run("INSERT INTO hand_seats (hand_key, seat, account, applied, coins_after) "
            "VALUES ($1, $2, $3, $4, $5)",
            {hand.handKey, number(seatIndex++), seat.account, number(change.applied),
             number(change.coinsAfter)},
            doing);
        result.seats.push_back({seat.account, change.applied, change.coinsAfter});
        settlementStep();
      }
      result.written = true;
      return result;
    });
  });
  // Written, but not yet told to the table.
  settlementStep();
  return settled;
}

bool PostgresStore::handSettled(std::string_view handKey) {
  return reconnectingOnce([&] {
    return run("SELECT 1 FROM hands WHERE hand_key = $1", {std::string(handKey)},
               "looking up a hand")
               .count() == 1;
  });
}

// Lists accounts whose coins differ from initial_coins plus every applied amount in hand_seats.
// For example, 1000 initial with applied -30 and +50 must hold 1020. COALESCE makes an account
// with no hands compare against initial_coins alone.
std::vector<std::string> PostgresStore::unbalancedAccounts() {
  return reconnectingOnce([&] {
    const Rows rows =
        run("SELECT a.name FROM accounts a LEFT JOIN "
            "(SELECT account, SUM(applied) AS total FROM hand_seats GROUP BY account) h "
            "ON h.account = a.name WHERE a.coins <> a.initial_coins + COALESCE(h.total, 0) "
            "ORDER BY a.name",
            {}, "checking the accounts against their hands");
    std::vector<std::string> names;
    for (int row = 0; row < rows.count(); ++row) names.push_back(rows.text(row, 0));
    return names;
  });
}

namespace {

constexpr const char* kTableColumns =
    "SELECT id, name, stake, people, server, address, seat0, seat1, seat2, seat3 FROM tables ";

}  // namespace

// The upsert leaves seat0 to seat3 untouched on an existing row and '' on a new one, so seats
// change only through saveSeats.
void PostgresStore::saveTable(const TableInfo& table) {
  if (!isValidTableId(table.id)) {
    throw StoreError("table ids are 1 to 24 letters, digits, '_' or '-'");
  }
  reconnectingOnce([&] {
    return run("INSERT INTO tables (id, name, stake, people, server, address) "
               "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (id) DO UPDATE SET "
               "name = excluded.name, stake = excluded.stake, people = excluded.people, "
               "server = excluded.server, address = excluded.address",
               {table.id, table.name, number(table.stake), number(table.people), table.server,
                table.address},
               "saving a table")
        .changed();
  });
}

std::optional<TableInfo> PostgresStore::findTable(std::string_view id) {
  return reconnectingOnce([&]() -> std::optional<TableInfo> {
    // The temporary SQL string lives until the end of this full expression, which covers the whole
    // run() call.
    const Rows rows = run((std::string(kTableColumns) + "WHERE id = $1").c_str(), {std::string(id)},
                          "looking up a table");
    if (rows.count() == 0) return std::nullopt;
    return rows.table(0);
  });
}

std::vector<TableInfo> PostgresStore::listTables() {
  return reconnectingOnce([&] {
    const Rows rows =
        run((std::string(kTableColumns) + "ORDER BY id").c_str(), {}, "listing the tables");
    std::vector<TableInfo> tables;
    for (int row = 0; row < rows.count(); ++row) tables.push_back(rows.table(row));
    return tables;
  });
}

// Missing seats are written as empty strings, so {"x", "y"} stores two seats and clears seats 2
// and 3.
void PostgresStore::saveSeats(std::string_view tableId, const std::vector<std::string>& seats) {
  if (seats.size() > 4) throw StoreError("a table has four seats");
  Params params{std::string(tableId)};
  for (std::size_t seat = 0; seat < 4; ++seat) {
    params.push_back(seat < seats.size() ? seats[seat] : std::string());
  }
  const int changed = reconnectingOnce([&] {
    return run("UPDATE tables SET seat0 = $2, seat1 = $3, seat2 = $4, seat3 = $5 WHERE id = $1",
               params, "saving a table's seats")
        .changed();
  });
  if (changed == 0) throw StoreError("no table " + std::string(tableId));
}

// Upserts by server name, replacing the address and last_seen on each beat.
void PostgresStore::heartbeat(const ServerInfo& server) {
  reconnectingOnce([&] {
    return run("INSERT INTO servers (name, address, last_seen) VALUES ($1, $2, $3) "
               "ON CONFLICT (name) DO UPDATE SET address = excluded.address, "
               "last_seen = excluded.last_seen",
               {server.name, server.address, number(server.lastSeen)},
               "recording a server's heartbeat")
        .changed();
  });
}

std::vector<ServerInfo> PostgresStore::listServers() {
  return reconnectingOnce([&] {
    const Rows rows = run("SELECT name, address, last_seen FROM servers ORDER BY name", {},
                          "listing the servers");
    std::vector<ServerInfo> servers;
    for (int row = 0; row < rows.count(); ++row) {
      servers.push_back({rows.text(row, 0), rows.text(row, 1), rows.integer(row, 2)});
    }
    return servers;
  });
}

}  // namespace quorral::club
