#pragma once
// Singles, pairs and runs of pairs, and matching a lead's shape.

#include <optional>
#include <span>
#include <vector>

#include "rules/card.h"
#include "rules/trump.h"

namespace quorral::server::rules {

// One piece of a play: a single card, a pair, or a run of pairs whose keys
// are consecutive in the group's order. With one pack, pairs exist only
// among trumps: the two jokers, and the rank played in two suits that are
// not the trump suit.
struct Unit {
  Cards cards;
  // 0 for a single, 1 for a pair, n for a run of n pairs.
  int pairs = 0;
  // Strength of a single, pair key of the strongest pair of a pair or run.
  int top = 0;

  // Units of the same kind are the ones that can beat each other.
  bool sameKind(const Unit& other) const { return pairs == other.pairs; }
};

// Splits cards of one group into units: pairs first joined into the longest
// runs, the rest singles. Sorted leading unit first: most pairs, then the
// highest top.
std::vector<Unit> splitIntoUnits(std::span<const Card> cards, const TrumpContext& trump);

// Pairs the cards hold, counted as disjoint pairs wherever they sit.
int pairCount(std::span<const Card> cards, const TrumpContext& trump);

// Whether cards of one group can be laid out in the shape of `lead` (pairs
// and runs taken from the cards' own pairs and runs, singles from anything
// left). If so, the top of the part matching the lead's leading unit, which
// is what decides who wins the trick.
std::optional<int> matchShape(std::span<const Card> cards, std::span<const Unit> lead,
                              const TrumpContext& trump);

}  // namespace quorral::server::rules
