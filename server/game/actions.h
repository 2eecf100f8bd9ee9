#pragma once
// What players do during a hand: deal reports, calls, counters, the burial
// and plays.

#include <string>
#include <variant>
#include <vector>

#include "rules/card.h"

namespace quorral::server::game {

// What a player can do during a hand. Card ids are taken as sent: the hand
// checks every one of them against the rules and the seat's cards.

// The client finished its dealing animation.
struct DealShown {};
// Show the rank played in `suit`.
struct Call {
  rules::Suit suit = rules::kNoSuit;
};
// Show a counter pair: the rank played in `suit` with its joker, or the
// joker pair for kNoSuit.
struct Counter {
  rules::Suit suit = rules::kNoSuit;
};
// No call or counter this round.
struct Pass {};
struct Bury {
  std::vector<int> cardIds;
};
struct Play {
  std::vector<int> cardIds;
};

using Action = std::variant<DealShown, Call, Counter, Pass, Bury, Play>;

std::string describe(const Action& action);

}  // namespace quorral::server::game
