/*
 * Implements the practice book. A seat always comes with a newcomer's profile, funded from the
 * coins remembered under that name and verification string, or else from the starting purse.
 * Settling only adds each person's result to the coins they had before.
 */
#include "session/practice_book.h"

#include <algorithm>

namespace quorral::server::session {

std::variant<table::PlayerProfile, LoginRefusal> PracticeBook::sitDown(
    const std::string& loginName, const std::string& verification) {
  table::PlayerProfile profile = table::personProfile(loginName);
  // Someone who left the table before plays on with what they left with.
  profile.coins = leftCoins_.take(loginName, verification).value_or(startingCoins_);
  return profile;
}

void PracticeBook::standUp(const std::string& loginName, const std::string& verification,
                           const table::PlayerProfile& profile) {
  leftCoins_.remember(loginName, verification, profile.coins);
}

std::vector<std::int64_t> PracticeBook::settle(std::int64_t /*hand*/,
                                               const std::vector<PersonSettlement>& people,
                                               std::int64_t /*tax*/) {
  std::vector<std::int64_t> after;
  // Clamped at zero: 30 coins before and −50 owed gives 0. Results follow the order of people;
  // hand and tax are unused.
  for (const PersonSettlement& person : people)
    after.push_back(std::max<std::int64_t>(0, person.coinsBefore + person.coins));
  return after;
}

}  // namespace quorral::server::session
