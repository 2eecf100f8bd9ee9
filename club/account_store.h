#pragma once
// The club's accounts, tables and settled hands, behind one interface: an
// embedded SQLite file for one machine, PostgreSQL when several server
// processes share the players (open_store.h picks one).

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorral::club {

// The store could not be reached or refused a statement. The text says what
// failed in words an operator can act on; it never holds a password, a
// token or a connection string's password.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Account names travel in the login packet's 16 bytes and are shown at the
// table: 1 to 16 ASCII letters, digits, '_' or '-'.
inline constexpr std::size_t kAccountNameMaxBytes = 16;
bool isValidAccountName(std::string_view name);

// Table ids name a table in tokens and in the store: 1 to 24 ASCII letters,
// digits, '_' or '-'.
inline constexpr std::size_t kTableIdMaxBytes = 24;
bool isValidTableId(std::string_view id);

struct Account {
  std::string name;
  // A libsodium crypto_pwhash string; empty for an account that cannot sign
  // in with a password (made by the operator for tests and load runs).
  std::string passwordHash;
  std::int64_t coins = 0;
  // Hands won and lost, and the running score (levels won minus levels
  // lost, never below 0) that the level title comes from (ranks.h).
  std::int32_t wins = 0;
  std::int32_t losses = 0;
  std::int64_t score = 0;
  std::int32_t logins = 0;
};

// A table as the lobby lists it and a server runs it.
struct TableInfo {
  std::string id;
  // The room name shown in the lobby and on the table window, UTF-8.
  std::string name;
  std::int64_t stake = 100;
  // Seats for people (the others are computer players), 1 to 4.
  int people = 4;
  // The server process that runs it, and where players reach that server
  // ("host:port").
  std::string server;
  std::string address;
  // Who sits at each of the four seats: an account name, "" for a free
  // seat, kComputerSeat for a computer player. Written by the server.
  std::vector<std::string> seats;
};
inline constexpr std::string_view kComputerSeat = "*";

// A server process as the lobby sees it: tables of a server not heard from
// lately are shown as closed.
struct ServerInfo {
  std::string name;
  std::string address;
  // Seconds since the Unix epoch.
  std::int64_t lastSeen = 0;
};

// One seat's part of a settled hand, as the table computed it.
struct SeatSettlement {
  std::string account;
  // Won (positive) or owed (negative); a loser pays at most what they have.
  std::int64_t coins = 0;
  // Levels won (positive) or lost (negative) for the score.
  int levels = 0;
  bool won = false;
};

struct HandSettlement {
  // Unique over the store's life: the table, the server run and the hand's
  // number in that run (handKey()).
  std::string handKey;
  std::string tableId;
  // The people at the table; computer players hold no account.
  std::vector<SeatSettlement> seats;
  // What the house kept of the winnings.
  std::int64_t tax = 0;
};

// What settleHand() did to each seat, in the order given.
struct SettledSeat {
  std::string account;
  // What was added to the coins: the wanted change, a loss cut to what the
  // account had.
  std::int64_t applied = 0;
  std::int64_t coinsAfter = 0;
};

struct SettleResult {
  // False when the hand had been written before (same key): nothing was
  // changed this time.
  bool written = false;
  std::vector<SettledSeat> seats;
};

// Every call runs to its end or throws StoreError with nothing half done.
// Not thread-safe: one owner calls it.
class AccountStore {
 public:
  virtual ~AccountStore() = default;

  // Accounts. createAccount is false when the name is taken.
  virtual bool createAccount(const Account& account) = 0;
  virtual std::optional<Account> findAccount(std::string_view name) = 0;
  // Every account by name, for the operator's listing.
  virtual std::vector<Account> listAccounts() = 0;
  virtual void setPasswordHash(std::string_view name, std::string_view hash) = 0;
  // Counts a sitting down at a table.
  virtual void recordLogin(std::string_view name) = 0;

  // A token's one-time id: true the first time it is seen, false after, so
  // that a token is taken once. Ids whose expiry has passed may be forgotten.
  virtual bool claimToken(std::string_view id, std::int64_t expiresAt) = 0;

  // A new number for a server process's run, never handed out before; hand
  // keys are made from it.
  virtual std::int64_t startRun(std::string_view serverName) = 0;
  // The whole hand in one transaction, keyed by its hand key: every seat's
  // coins, wins or losses and score, and the hand itself, or nothing.
  virtual SettleResult settleHand(const HandSettlement& hand) = 0;
  // Was this hand written?
  virtual bool handSettled(std::string_view handKey) = 0;
  // Accounts whose coins differ from their starting coins plus every change
  // their settled hands applied, by name. Empty unless the store was changed
  // behind its back: the check after a crash, and for the operator.
  virtual std::vector<std::string> unbalancedAccounts() = 0;

  // Tables and servers. saveTable adds or replaces all but the seats;
  // saveSeats takes up to four seats (the rest are free) of a saved table.
  virtual void saveTable(const TableInfo& table) = 0;
  virtual std::optional<TableInfo> findTable(std::string_view id) = 0;
  virtual std::vector<TableInfo> listTables() = 0;
  virtual void saveSeats(std::string_view tableId, const std::vector<std::string>& seats) = 0;
  virtual void heartbeat(const ServerInfo& server) = 0;
  virtual std::vector<ServerInfo> listServers() = 0;
};

// "table/run/hand": the store's key of a hand.
std::string handKey(std::string_view tableId, std::int64_t run, std::int64_t hand);

}  // namespace quorral::club
