#pragma once
// Four computer players and no network (--people 0): hands played at once on
// a virtual clock, one line each.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "match/match.h"
#include "table/game_table.h"

namespace quorral::server::game {

// What one hand came to, for a line of output.
struct HandSummary {
  int number = 0;
  int dealer = 0;
  int rankPlayed = 2;
  rules::Suit trumpSuit = rules::kNoSuit;
  HandSettled settled;
  // Both teams' levels once the hand is settled (2/2 again after a game).
  std::array<int, 2> levelsAfter{2, 2};
  // The team that went past A with this hand.
  std::optional<int> gameWinner;
};

// "hand 3 dealer=1 rank=4 trump=8 attackers=45 (table 35, kitty 5x2) ..."
std::string describe(const HandSummary& summary);

// Four computer players at one table and no network: each hand is dealt,
// called, buried and played at once on a virtual clock, as fast as the
// rules and the players decide. The hands and their order are those a
// networked table with the same deal source would play.
class HeadlessTable {
 public:
  using Observer = std::function<void(const Outgoing&)>;

  HeadlessTable(DealSource deals, computer::CallStyle callStyle);

  // Plays the next hand to its settlement. The observer sees every event
  // of the hand in order, as the players were told it.
  HandSummary playHand(const Observer& observe = {});

  const Match& match() const { return match_; }

 private:
  table::GameTable table_;
  Match match_;
  std::int64_t now_ = 0;
  int hands_ = 0;
};

}  // namespace quorral::server::game
