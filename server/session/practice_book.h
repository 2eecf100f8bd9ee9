#pragma once
// The practice table's book: no accounts, every newcomer gets the same
// purse, and what people leave with is remembered while the server runs.

#include "session/account_book.h"
#include "table/coin_record.h"

namespace quorral::server::session {

class PracticeBook : public AccountBook {
 public:
  explicit PracticeBook(std::int64_t startingCoins) : startingCoins_(startingCoins) {}

  bool provesIdentity() const override { return false; }
  // Always seats: a login under a name gets a newcomer's profile, with the
  // coins that name and verification string left with earlier, if any.
  std::variant<table::PlayerProfile, LoginRefusal> sitDown(
      const std::string& loginName, const std::string& verification) override;
  void standUp(const std::string& loginName, const std::string& verification,
               const table::PlayerProfile& profile) override;
  // Kept in the profiles only: each person's coins change by what they won
  // or owed, never below zero.
  std::vector<std::int64_t> settle(std::int64_t hand, const std::vector<PersonSettlement>& people,
                                   std::int64_t tax) override;

 private:
  std::int64_t startingCoins_;
  table::CoinRecord leftCoins_;
};

}  // namespace quorral::server::session
