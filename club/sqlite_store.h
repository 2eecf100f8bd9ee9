#pragma once
// The account store in one SQLite file, for a club on one machine: the
// server writes while the lobby reads, each in its own process.

#include <string>

#include "account_store.h"

struct sqlite3;

namespace quorral::club {

// Every write is durable when the call returns (write-ahead log, a full
// sync on commit), so a settled hand survives a crash of the process or of
// the machine. Other processes may open the same file: a writer waits a
// few seconds for another's transaction before it gives up with StoreError.
class SqliteStore final : public AccountStore {
 public:
  // Opens the file, creating it and its tables when new. Throws StoreError.
  explicit SqliteStore(const std::string& path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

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
  void execute(const char* sql, const char* doing);
  void createSchema();

  std::string path_;
  sqlite3* db_ = nullptr;
};

}  // namespace quorral::club
