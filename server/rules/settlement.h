#pragma once
// A hand's settlement: teams, levels from the attackers' points, the kitty
// bonus, the next dealer and the coins.

#include <cstdint>

namespace quorral::server::rules {

inline constexpr int kSeats = 4;

constexpr int teamOf(int seat) {
  return seat % 2;
}

// What the attackers' points (the kitty bonus included) make of a hand.
struct HandScore {
  bool dealerTeamHolds = true;
  // Levels gained by the team that deals the next hand: the dealer team
  // when it holds, else the attackers who take over.
  int levels = 0;
};

// 0 points: dealer team +3; 1-19: +2; 20-39: +1; 40-59: the attackers
// become the dealer team; 60-79: and +1; each further 20: one more level.
HandScore scoreHand(int attackerPoints);

// The kitty's points when the attackers win the last trick: doubled when
// that trick was led with one card, quadrupled when with more.
int kittyBonus(int kittyPoints, int lastTrickCardCount);

// Coins: each winner gains the room stake times the levels gained and each
// loser pays it; the winners pay a tax of 3% (rounded down) on the gain.
struct HandCoins {
  std::int64_t perPlayer = 0;
  std::int64_t afterTax = 0;
};
inline constexpr int kTaxPercent = 3;
HandCoins handCoins(std::int64_t stake, int levels);

// The dealer's partner when the dealer team holds, else the next attacker.
int nextDealer(int dealer, bool dealerTeamHolds);

}  // namespace quorral::server::rules
