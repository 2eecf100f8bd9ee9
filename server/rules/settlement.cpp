/*
 * Turns the attackers' points into levels, the kitty bonus, the next dealer and the coins.
 */
#include "rules/settlement.h"

namespace quorral::server::rules {

namespace {
constexpr int kStep = 20;
constexpr int kTakeOver = 40;
}  // namespace

HandScore scoreHand(int attackerPoints) {
  if (attackerPoints <= 0) return {true, 3};
  if (attackerPoints < kStep) return {true, 2};
  if (attackerPoints < kTakeOver) return {true, 1};
  // 75 points: (75 - 40) / 20 = 1 level for the attackers; 45 gives them the deal with no level.
  return {false, (attackerPoints - kTakeOver) / kStep};
}

int kittyBonus(int kittyPoints, int lastTrickCardCount) {
  return kittyPoints * (lastTrickCardCount == 1 ? 2 : 4);
}

int nextDealer(int dealer, bool dealerTeamHolds) {
  return (dealer + (dealerTeamHolds ? 2 : 1)) % kSeats;
}

HandCoins handCoins(std::int64_t stake, int levels) {
  HandCoins coins;
  coins.perPlayer = stake * levels;
  // Stake 100 and 2 levels: 200 each, tax 200 * 3 / 100 = 6, so 194 after tax.
  coins.afterTax = coins.perPlayer - coins.perPlayer * kTaxPercent / 100;
  return coins;
}

}  // namespace quorral::server::rules
