/*
 * Keeps accounts, tables, settled hands, heartbeats and claimed tokens in public maps and sets,
 * which tests can seed and read directly. Settling applies each seat's coins once per hand key and
 * stops a loss at the account's balance. failSettlements makes settleHand throw StoreError, and
 * away makes claimToken and findTable throw it; the other calls ignore both switches. The maps use
 * std::less<> so that lookups by string_view need no temporary string.
 */
#pragma once
// An account store in memory for the hall's tests: what the SQLite and
// PostgreSQL stores keep, without a database, and a switch that makes the
// next settlement fail as a lost database would.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "club/account_store.h"

namespace quorral::server::testing_support {

class MemoryStore : public club::AccountStore {
 public:
  std::map<std::string, club::Account, std::less<>> accounts;
  std::map<std::string, club::TableInfo, std::less<>> tables;
  std::map<std::string, club::HandSettlement, std::less<>> hands;
  std::vector<club::ServerInfo> heartbeats;
  std::set<std::string, std::less<>> tokens;
  bool failSettlements = false;
  // Every call that reads or writes accounts or tokens fails.
  bool away = false;
  // startRun returns 1, 2, 3 and so on from this counter, one number per call.
  std::int64_t runs = 0;

  bool createAccount(const club::Account& account) override {
    return accounts.emplace(account.name, account).second;
  }
  std::optional<club::Account> findAccount(std::string_view name) override {
    const auto found = accounts.find(name);
    if (found == accounts.end()) return std::nullopt;
    return found->second;
  }
  std::vector<club::Account> listAccounts() override {
    std::vector<club::Account> all;
    for (const auto& [name, account] : accounts) all.push_back(account);
    return all;
  }
  void setPasswordHash(std::string_view name, std::string_view hash) override {
    accounts.find(name)->second.passwordHash = std::string(hash);
  }
  void recordLogin(std::string_view name) override { ++accounts.find(name)->second.logins; }
  bool claimToken(std::string_view id, std::int64_t) override {
    if (away) throw club::StoreError("the database went away");
    return tokens.emplace(id).second;
  }
  std::int64_t startRun(std::string_view) override { return ++runs; }
  club::SettleResult settleHand(const club::HandSettlement& hand) override {
    if (failSettlements) throw club::StoreError("the database went away");
    club::SettleResult result;
    // If the hand key is already in hands, written stays false. The seats are still reported, but
    // coins, wins and score stay as they are, so a repeated settlement counts only once.
    result.written = hands.emplace(hand.handKey, hand).second;
    for (const club::SeatSettlement& seat : hand.seats) {
      club::Account& account = accounts.at(seat.account);
      // A loss can take no more than the balance: with 300 coins and seat.coins −500, applied is
      // −300 and the account ends at 0. Wins are not clipped.
      const std::int64_t applied = std::max(seat.coins, -account.coins);
      if (result.written) {
        account.coins += applied;
        (seat.won ? account.wins : account.losses) += 1;
        // Score moves by the seat's levels and never goes below 0.
        account.score = std::max<std::int64_t>(0, account.score + seat.levels);
      }
      result.seats.push_back({seat.account, applied, account.coins});
    }
    return result;
  }
  bool handSettled(std::string_view key) override { return hands.contains(key); }
  void saveTable(const club::TableInfo& table) override {
    // saveTable replaces everything except the seat list, which only saveSeats writes; a new id
    // starts with an empty seat list.
    club::TableInfo& kept = tables[table.id];
    const std::vector<std::string> seats = kept.seats;
    kept = table;
    kept.seats = seats;
  }
  std::optional<club::TableInfo> findTable(std::string_view id) override {
    if (away) throw club::StoreError("the database went away");
    const auto found = tables.find(id);
    if (found == tables.end()) return std::nullopt;
    return found->second;
  }
  std::vector<club::TableInfo> listTables() override {
    std::vector<club::TableInfo> all;
    for (const auto& [id, table] : tables) all.push_back(table);
    return all;
  }
  void saveSeats(std::string_view id, const std::vector<std::string>& seats) override {
    tables[std::string(id)].seats = seats;
  }
  void heartbeat(const club::ServerInfo& server) override { heartbeats.push_back(server); }
  std::vector<club::ServerInfo> listServers() override { return heartbeats; }
  std::vector<std::string> unbalancedAccounts() override { return {}; }
  club::StoreTotals totals() override { return {}; }
};

}  // namespace quorral::server::testing_support
