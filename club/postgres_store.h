#pragma once
// The account store in a PostgreSQL database, for a club whose server
// processes (on one machine or several) share the players.

#include <string>
#include <vector>

#include "account_store.h"

struct pg_conn;
struct pg_result;

namespace quorral::club {

// Every statement goes out with its values as parameters. A call whose
// connection is lost connects again once and runs again from its start;
// a settled hand is keyed by its hand key, so running it again after a
// commit whose answer was lost changes nothing the second time. A
// transaction that lost to another's lock (a deadlock, a serialization
// failure) is run again a few times before it gives up.
class PostgresStore final : public AccountStore {
 public:
  // uri: a "postgresql://…" connection URI. Connects and creates the
  // tables that are missing. Throws StoreError, whose text never holds the
  // URI's password.
  explicit PostgresStore(const std::string& uri);
  ~PostgresStore() override;
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

  bool createAccount(const Account& account) override;
  std::optional<Account> findAccount(std::string_view name) override;
  std::vector<Account> listAccounts() override;
  void setPasswordHash(std::string_view name, std::string_view hash) override;
  void recordLogin(std::string_view name) override;
  bool claimToken(std::string_view id, std::int64_t expiresAt) override;
  std::int64_t startRun(std::string_view serverName) override;
  SettleResult settleHand(const HandSettlement& hand) override;
  bool handSettled(std::string_view handKey) override;
  std::vector<std::string> unbalancedAccounts() override;
  void saveTable(const TableInfo& table) override;
  std::optional<TableInfo> findTable(std::string_view id) override;
  std::vector<TableInfo> listTables() override;
  void saveSeats(std::string_view tableId, const std::vector<std::string>& seats) override;
  void heartbeat(const ServerInfo& server) override;
  std::vector<ServerInfo> listServers() override;

 private:
  class Rows;
  using Params = std::vector<std::string>;

  Rows run(const char* sql, const Params& params, const char* doing);
  template <class Call>
  auto reconnectingOnce(Call call);
  template <class Body>
  auto inTransaction(const char* doing, Body body);
  void rollbackQuietly();
  void connect();
  void createSchema();
  [[noreturn]] void fail(const char* doing, const std::string& message, const char* sqlState);

  std::string uri_;
  // The URI with its password taken out, for messages.
  std::string display_;
  std::string password_;
  pg_conn* connection_ = nullptr;
};

}  // namespace quorral::club
