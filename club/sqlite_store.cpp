/*
 * Keeps the same records as the PostgreSQL store, with the same tables and the same changeFor
 * arithmetic, in one SQLite file. Each call prepares its statements through Statement, which binds
 * values in order and throws StoreError on any SQLite failure. Multi-step writes run inside
 * Transaction, which takes the file's write lock at BEGIN IMMEDIATE and rolls back in its
 * destructor unless committed. The constructor opens the file, requires a write-ahead log, turns
 * on full sync and foreign keys, and creates the schema before any other call. Waiting on another
 * process is left to the busy timeout.
 */
#include "sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <ctime>

#include "seat_change.h"
#include "settlement_crash.h"

namespace quorral::club {

namespace {

// How long a call waits for another process's transaction on the same file.
constexpr int kBusyTimeoutMs = 5000;

// AUTOINCREMENT keeps run numbers from being reused after rows are deleted. The foreign keys in
// hand_seats are enforced only because the constructor turns them on for this connection.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS schema_version (
  only_row INTEGER PRIMARY KEY CHECK (only_row = 1),
  version INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS accounts (
  name TEXT PRIMARY KEY,
  password_hash TEXT NOT NULL DEFAULT '',
  coins INTEGER NOT NULL CHECK (coins >= 0),
  initial_coins INTEGER NOT NULL,
  wins INTEGER NOT NULL DEFAULT 0,
  losses INTEGER NOT NULL DEFAULT 0,
  score INTEGER NOT NULL DEFAULT 0 CHECK (score >= 0),
  logins INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS hands (
  hand_key TEXT PRIMARY KEY,
  table_id TEXT NOT NULL,
  tax INTEGER NOT NULL,
  settled_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS hand_seats (
  hand_key TEXT NOT NULL REFERENCES hands (hand_key),
  seat INTEGER NOT NULL,
  account TEXT NOT NULL REFERENCES accounts (name),
  applied INTEGER NOT NULL,
  coins_after INTEGER NOT NULL,
  PRIMARY KEY (hand_key, seat)
);
CREATE INDEX IF NOT EXISTS hand_seats_by_account ON hand_seats (account);
CREATE TABLE IF NOT EXISTS tokens (
  id TEXT PRIMARY KEY,
  expires_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS tokens_by_expiry ON tokens (expires_at);
CREATE TABLE IF NOT EXISTS runs (
  run INTEGER PRIMARY KEY AUTOINCREMENT,
  server TEXT NOT NULL,
  started_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS tables (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  stake INTEGER NOT NULL,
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
  last_seen INTEGER NOT NULL
);
INSERT INTO schema_version (only_row, version) VALUES (1, 1) ON CONFLICT DO NOTHING;
)sql";

std::int64_t now() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

// db is null only when SQLite could not allocate a handle, hence the out-of-memory text. A busy
// error gets a note because it means the 5-second wait ran out.
std::string failure(const std::string& path, const char* doing, sqlite3* db) {
  std::string text = "account store " + path + ": " + doing + ": ";
  if (db != nullptr) {
    text += sqlite3_errmsg(db);
    if (sqlite3_errcode(db) == SQLITE_BUSY) text += " (another process kept it busy)";
  } else {
    text += "out of memory";
  }
  return text;
}

// One prepared statement; values are bound to its parameters in order.
class Statement {
 public:
  // A failed prepare throws from the constructor, so no Statement exists with a null statement_.
  // path is kept by reference, so the string must outlive the Statement; each use here passes the
  // store's path_.
  Statement(sqlite3* db, const std::string& path, const char* sql, const char* doing)
      : db_(db), path_(path), doing_(doing) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) fail();
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(std::string_view text) {
    // An empty view may hold no pointer, which SQLite would store as NULL.
    const char* bytes = text.data() != nullptr ? text.data() : "";
    // ++bound_ numbers parameters from 1 in call order, so binds must follow the order of the ?
    // marks in the SQL. SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end before
    // step().
    check(sqlite3_bind_text(statement_, ++bound_, bytes, static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  Statement& bind(std::int64_t value) {
    check(sqlite3_bind_int64(statement_, ++bound_, value));
    return *this;
  }

  // True while there is a row to read.
  bool step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    // Any other result code, such as a busy file after the timeout or a constraint failure,
    // throws.
    fail();
  }
  // Steps to the end and discards any rows; it is used for statements run only for their effect.
  void run() {
    while (step()) {
    }
  }

  std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  // The text is fetched before its byte count, the order in which the count matches that text
  // conversion. A NULL column yields an empty string.
  std::string text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes == nullptr ? std::string()
                            : std::string(reinterpret_cast<const char*>(bytes), size);
  }

 private:
  void check(int result) {
    if (result != SQLITE_OK) fail();
  }
  [[noreturn]] void fail() { throw StoreError(failure(path_, doing_, db_)); }

  sqlite3* db_;
  const std::string& path_;
  const char* doing_;
  sqlite3_stmt* statement_ = nullptr;
  // Parameters bound so far; the next bind goes to bound_ + 1.
  int bound_ = 0;
};

// A write transaction taken up front (BEGIN IMMEDIATE): it waits for the
// file's write lock at the start, where the busy timeout applies, instead of
// failing later when a read would have to become a write. Rolled back unless
// committed.
class Transaction {
 public:
  Transaction(sqlite3* db, const std::string& path, const char* doing)
      : db_(db), path_(path), doing_(doing) {
    Statement(db_, path_, "BEGIN IMMEDIATE", doing_).run();
  }
  // sqlite3_get_autocommit returns 0 while a transaction is open, so this rolls back only when
  // commit() was not reached or failed. An exception between BEGIN and commit therefore undoes
  // every write of the call. Errors from ROLLBACK are ignored.
  ~Transaction() {
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // If COMMIT fails it throws, and the destructor then rolls back.
  void commit() { Statement(db_, path_, "COMMIT", doing_).run(); }

 private:
  sqlite3* db_;
  const std::string& path_;
  const char* doing_;
};

// The column order must match the SELECT lists in findAccount and listAccounts.
Account readAccount(const Statement& row) {
  Account account;
  account.name = row.text(0);
  account.passwordHash = row.text(1);
  account.coins = row.integer(2);
  account.wins = static_cast<std::int32_t>(row.integer(3));
  account.losses = static_cast<std::int32_t>(row.integer(4));
  account.score = row.integer(5);
  account.logins = static_cast<std::int32_t>(row.integer(6));
  return account;
}

// Reads in kTableColumns order: six fields, then the four seats.
TableInfo readTable(const Statement& row) {
  TableInfo table;
  table.id = row.text(0);
  table.name = row.text(1);
  table.stake = row.integer(2);
  table.people = static_cast<int>(row.integer(3));
  table.server = row.text(4);
  table.address = row.text(5);
  for (int seat = 0; seat < 4; ++seat) table.seats.push_back(row.text(6 + seat));
  return table;
}

constexpr const char* kTableColumns =
    "SELECT id, name, stake, people, server, address, seat0, seat1, seat2, seat3 FROM tables ";

}  // namespace

SqliteStore::SqliteStore(const std::string& path) : path_(path) {
  // The file holds the password hashes: a new one is the owner's alone
  // (SQLite gives its -wal and -shm files the same mode). An existing one
  // keeps the mode its operator gave it.
  if (const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      made >= 0)
    ::close(made);
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  // On failure, sqlite3_open_v2 can still hand back a handle holding the message, so the message
  // is read before the handle is closed.
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string text = failure(path_, "opening the file", db_);
    sqlite3_close(db_);
    throw StoreError(text);
  }
  try {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    std::string journal;
    {
      Statement mode(db_, path_, "PRAGMA journal_mode = WAL", "switching to a write-ahead log");
      if (mode.step()) journal = mode.text(0);
    }
    if (journal != "wal") {
      throw StoreError("account store " + path_ +
                       ": its file system cannot keep a write-ahead log, which lets the lobby "
                       "read while a server writes");
    }
    // FULL syncs at each commit, so a committed settlement survives a power cut. foreign_keys is a
    // per-connection setting, so each open must turn it on.
    execute("PRAGMA synchronous = FULL", "asking for a full sync on commit");
    execute("PRAGMA foreign_keys = ON", "turning foreign keys on");
    createSchema();
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the handle is closed here.
    sqlite3_close(db_);
    throw;
  }
}

SqliteStore::~SqliteStore() {
  sqlite3_close(db_);
}

// sqlite3_exec runs every statement in the text, which the multi-statement schema needs.
void SqliteStore::execute(const char* sql, const char* doing) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw StoreError(failure(path_, doing, db_));
  }
}

// BEGIN IMMEDIATE makes a second process opening the same new file wait until the first has
// created and committed the tables. Any version up to kSchemaVersion is accepted.
void SqliteStore::createSchema() {
  const char* doing = "creating its tables";
  Transaction transaction(db_, path_, doing);
  execute(kSchema, doing);
  std::int64_t version = 0;
  {
    Statement read(db_, path_, "SELECT version FROM schema_version", doing);
    if (read.step()) version = read.integer(0);
  }
  if (version > kSchemaVersion) {
    throw StoreError("account store " + path_ + ": made by a newer Quorral (schema " +
                     std::to_string(version) + ", this one knows " +
                     std::to_string(kSchemaVersion) + ")");
  }
  transaction.commit();
}

// coins is bound twice, once for coins and once for initial_coins. A taken name changes 0 rows,
// and the call returns false.
bool SqliteStore::createAccount(const Account& account) {
  if (!isValidAccountName(account.name)) {
    throw StoreError("account names are 1 to 16 letters, digits, '_' or '-'");
  }
  if (account.coins < 0) throw StoreError("an account cannot start with fewer than 0 coins");
  Statement insert(db_, path_,
                   "INSERT INTO accounts (name, password_hash, coins, initial_coins, wins, losses, "
                   "score, logins, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                   "ON CONFLICT (name) DO NOTHING",
                   "creating an account");
  insert.bind(account.name)
      .bind(account.passwordHash)
      .bind(account.coins)
      .bind(account.coins)
      .bind(std::int64_t{account.wins})
      .bind(std::int64_t{account.losses})
      .bind(std::max<std::int64_t>(0, account.score))
      .bind(std::int64_t{account.logins})
      .bind(now())
      .run();
  // sqlite3_changes counts the rows changed by the last INSERT, UPDATE or DELETE on this
  // connection, which here is the insert above.
  return sqlite3_changes(db_) == 1;
}

std::optional<Account> SqliteStore::findAccount(std::string_view name) {
  Statement find(db_, path_,
                 "SELECT name, password_hash, coins, wins, losses, score, logins FROM accounts "
                 "WHERE name = ?",
                 "looking up an account");
  if (!find.bind(name).step()) return std::nullopt;
  return readAccount(find);
}

std::vector<Account> SqliteStore::listAccounts() {
  Statement list(db_, path_,
                 "SELECT name, password_hash, coins, wins, losses, score, logins FROM accounts "
                 "ORDER BY name",
                 "listing the accounts");
  std::vector<Account> accounts;
  while (list.step()) accounts.push_back(readAccount(list));
  return accounts;
}

void SqliteStore::setPasswordHash(std::string_view name, std::string_view hash) {
  Statement update(db_, path_, "UPDATE accounts SET password_hash = ? WHERE name = ?",
                   "setting a password");
  // hash binds first and name second, matching the order of the ? marks in the SQL.
  update.bind(hash).bind(name).run();
  if (sqlite3_changes(db_) == 0) throw StoreError("no account " + std::string(name));
}

void SqliteStore::recordLogin(std::string_view name) {
  Statement update(db_, path_, "UPDATE accounts SET logins = logins + 1 WHERE name = ?",
                   "counting a login");
  update.bind(name).run();
  if (sqlite3_changes(db_) == 0) throw StoreError("no account " + std::string(name));
}

// The delete and the insert commit together. The delete forgets tokens that expired more than
// kTokenMemorySeconds ago but never the id being claimed; at time 10000 the cutoff is 6400. The
// insert changes one row only for an id not yet taken.
bool SqliteStore::claimToken(std::string_view id, std::int64_t expiresAt) {
  const char* doing = "taking a table token";
  Transaction transaction(db_, path_, doing);
  Statement(db_, path_, "DELETE FROM tokens WHERE expires_at < ? AND id <> ?", doing)
      .bind(now() - kTokenMemorySeconds)
      .bind(id)
      .run();
  Statement(db_, path_, "INSERT INTO tokens (id, expires_at) VALUES (?, ?) ON CONFLICT DO NOTHING",
            doing)
      .bind(id)
      .bind(expiresAt)
      .run();
  const bool first = sqlite3_changes(db_) == 1;
  transaction.commit();
  return first;
}

std::int64_t SqliteStore::startRun(std::string_view serverName) {
  Statement(db_, path_, "INSERT INTO runs (server, started_at) VALUES (?, ?)", "starting a run")
      .bind(serverName)
      .bind(now())
      .run();
  // The rowid of this connection's last insert, which is the run column, since it is the INTEGER
  // PRIMARY KEY.
  return sqlite3_last_insert_rowid(db_);
}

// BEGIN IMMEDIATE holds the file's write lock for the whole settlement, so the accounts need no
// row locks. A hand key already present returns the stored seats and leaves written at its
// default. Otherwise the hands row, each account update and each hand_seats row commit together.
SettleResult SqliteStore::settleHand(const HandSettlement& hand) {
  if (hand.handKey.empty()) throw StoreError("a hand without a key cannot be settled");
  const char* doing = "settling a hand";
  Transaction transaction(db_, path_, doing);
  SettleResult result;

  Statement known(db_, path_, "SELECT 1 FROM hands WHERE hand_key = ?", doing);
  if (known.bind(hand.handKey).step()) {
    Statement seats(db_, path_,
                    "SELECT account, applied, coins_after FROM hand_seats WHERE hand_key = ? "
                    "ORDER BY seat",
                    doing);
    seats.bind(hand.handKey);
    while (seats.step())
      result.seats.push_back({seats.text(0), seats.integer(1), seats.integer(2)});
    return result;
  }

  Statement(db_, path_,
            "INSERT INTO hands (hand_key, table_id, tax, settled_at) VALUES (?, ?, ?, ?)", doing)
      .bind(hand.handKey)
      .bind(hand.tableId)
      .bind(hand.tax)
      .bind(now())
      .run();
  // Crash-test points come after the hands row, after each seat and after the commit. A crash
  // before commit leaves the file as it was, because an uncommitted transaction is not kept.
  settlementStep();
  std::int64_t seatIndex = 0;
  for (const SeatSettlement& seat : hand.seats) {
    Statement read(db_, path_, "SELECT coins, score FROM accounts WHERE name = ?", doing);
    // A missing account throws, and the Transaction destructor then rolls back the hands row and
    // any seats already written.
    if (!read.bind(seat.account).step()) {
      throw StoreError("hand " + hand.handKey + " not settled: no account " + seat.account);
    }
    // Reads coins this transaction may already have changed, so an account with two seats is
    // settled once per seat, in order.
    const SeatChange change = changeFor(read.integer(0), read.integer(1), seat);
    Statement(db_, path_,
              "UPDATE accounts SET coins = ?, score = ?, wins = wins + ?, losses = losses + ? "
              "WHERE name = ?",
              doing)
        .bind(change.coinsAfter)
        .bind(change.scoreAfter)
        .bind(std::int64_t{seat.won ? 1 : 0})
        .bind(std::int64_t{seat.won ? 0 : 1})
        .bind(seat.account)
        .run();
    Statement(db_, path_,
              "INSERT INTO hand_seats (hand_key, seat, account, applied, coins_after) "
              "VALUES (?, ?, ?, ?, ?)",
              doing)
        .bind(hand.handKey)
        .bind(seatIndex++)
        .bind(seat.account)
        .bind(change.applied)
        .bind(change.coinsAfter)
        .run();
    result.seats.push_back({seat.account, change.applied, change.coinsAfter});
    settlementStep();
  }
  transaction.commit();
  // Written, but not yet told to the table.
  settlementStep();
  result.written = true;
  return result;
}

// True when the hands row exists. The temporary Statement is finalized at the end of the full
// expression.
bool SqliteStore::handSettled(std::string_view handKey) {
  return Statement(db_, path_, "SELECT 1 FROM hands WHERE hand_key = ?", "looking up a hand")
      .bind(handKey)
      .step();
}

// Lists accounts whose coins differ from initial_coins plus all their applied amounts; an account
// without hands compares against initial_coins alone.
std::vector<std::string> SqliteStore::unbalancedAccounts() {
  Statement find(db_, path_,
                 "SELECT a.name FROM accounts a LEFT JOIN "
                 "(SELECT account, SUM(applied) AS total FROM hand_seats GROUP BY account) h "
                 "ON h.account = a.name WHERE a.coins <> a.initial_coins + COALESCE(h.total, 0) "
                 "ORDER BY a.name",
                 "checking the accounts against their hands");
  std::vector<std::string> names;
  while (find.step()) names.push_back(find.text(0));
  return names;
}

// Returns one row of seven figures. COALESCE and COUNT make empty tables give 0, and a SELECT
// without FROM always yields exactly one row, so step()'s answer is not checked.
StoreTotals SqliteStore::totals() {
  Statement sums(
      db_, path_,
      "SELECT (SELECT COUNT(*) FROM accounts), (SELECT COALESCE(SUM(coins), 0) FROM accounts), "
      "(SELECT COALESCE(SUM(initial_coins), 0) FROM accounts), (SELECT COUNT(*) FROM hands), "
      "(SELECT COUNT(*) FROM hand_seats), (SELECT COALESCE(SUM(tax), 0) FROM hands), "
      "(SELECT COALESCE(SUM(applied), 0) FROM hand_seats)",
      "adding up the club");
  sums.step();
  return {sums.integer(0), sums.integer(1), sums.integer(2), sums.integer(3),
          sums.integer(4), sums.integer(5), sums.integer(6)};
}

// The upsert leaves the seats of an existing table untouched.
void SqliteStore::saveTable(const TableInfo& table) {
  if (!isValidTableId(table.id)) {
    throw StoreError("table ids are 1 to 24 letters, digits, '_' or '-'");
  }
  Statement(db_, path_,
            "INSERT INTO tables (id, name, stake, people, server, address) "
            "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO UPDATE SET name = excluded.name, "
            "stake = excluded.stake, people = excluded.people, server = excluded.server, "
            "address = excluded.address",
            "saving a table")
      .bind(table.id)
      .bind(table.name)
      .bind(table.stake)
      .bind(std::int64_t{table.people})
      .bind(table.server)
      .bind(table.address)
      .run();
}

std::optional<TableInfo> SqliteStore::findTable(std::string_view id) {
  Statement find(db_, path_, (std::string(kTableColumns) + "WHERE id = ?").c_str(),
                 "looking up a table");
  if (!find.bind(id).step()) return std::nullopt;
  return readTable(find);
}

std::vector<TableInfo> SqliteStore::listTables() {
  Statement list(db_, path_, (std::string(kTableColumns) + "ORDER BY id").c_str(),
                 "listing the tables");
  std::vector<TableInfo> tables;
  while (list.step()) tables.push_back(readTable(list));
  return tables;
}

void SqliteStore::saveSeats(std::string_view tableId, const std::vector<std::string>& seats) {
  if (seats.size() > 4) throw StoreError("a table has four seats");
  Statement update(db_, path_,
                   "UPDATE tables SET seat0 = ?, seat1 = ?, seat2 = ?, seat3 = ? WHERE id = ?",
                   "saving a table's seats");
  for (std::size_t seat = 0; seat < 4; ++seat) {
    // A default string_view has no data pointer, and bind turns it into '', so the NOT NULL seat
    // columns get an empty seat instead of NULL. The table id binds last, for the WHERE clause.
    update.bind(seat < seats.size() ? std::string_view(seats[seat]) : std::string_view());
  }
  update.bind(tableId).run();
  if (sqlite3_changes(db_) == 0) throw StoreError("no table " + std::string(tableId));
}

void SqliteStore::heartbeat(const ServerInfo& server) {
  Statement(db_, path_,
            "INSERT INTO servers (name, address, last_seen) VALUES (?, ?, ?) "
            "ON CONFLICT (name) DO UPDATE SET address = excluded.address, "
            "last_seen = excluded.last_seen",
            "recording a server's heartbeat")
      .bind(server.name)
      .bind(server.address)
      .bind(server.lastSeen)
      .run();
}

std::vector<ServerInfo> SqliteStore::listServers() {
  Statement list(db_, path_, "SELECT name, address, last_seen FROM servers ORDER BY name",
                 "listing the servers");
  std::vector<ServerInfo> servers;
  while (list.step()) servers.push_back({list.text(0), list.text(1), list.integer(2)});
  return servers;
}

}  // namespace quorral::club
