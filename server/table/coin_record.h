#pragma once
// The coins of people who left, for when they sit down again.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace quorral::server::table {

// The coins of people who left the table, kept while the server runs, so
// that someone who sits down again plays on with the coins they left with
// rather than a fresh purse (which would also let a player short of coins
// refill by leaving and coming back). There is no account store: a record is
// found by the login name together with the verification string it came
// with, so a login under someone else's name does not get their coins.
// The verification string is kept in memory only and never logged.
class CoinRecord {
 public:
  // Enough for every person a table meets in a long session; beyond it the
  // oldest record goes, so logins under ever new names cannot grow memory.
  static constexpr std::size_t kMaxRecords = 4'096;

  void remember(const std::string& loginName, const std::string& verification, std::int64_t coins);
  // The coins left by this login, once: the record goes back to the seat.
  std::optional<std::int64_t> take(const std::string& loginName, const std::string& verification);
  std::size_t size() const { return records_.size(); }

 private:
  struct Entry {
    std::int64_t coins = 0;
    // When it was last written, to find the oldest.
    std::uint64_t written = 0;
  };

  std::map<std::pair<std::string, std::string>, Entry> records_;
  std::uint64_t writes_ = 0;
};

}  // namespace quorral::server::table
