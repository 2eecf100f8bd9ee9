#pragma once
// The trump test and the order of the user's hand.
#include <vector>

#include "rules/card.h"

namespace quorral {
struct RulesState;

// A trump by rank (the trump rank or a joker) or by the announced trump suit.
bool IsTrump(const RulesState& r, CardValue card);
// Whether card a stands left of card b in the user's hand.
bool ComesFirst(const RulesState& r, CardValue a, CardValue b);
// Same suit and rank, whatever the card's id.
bool SameFace(CardValue a, CardValue b);

// An unknown or impossible trump suit counts as none (0) from here on.
void NormaliseTrumpSuit(RulesState& r);
// Orders the card values of the user's first n hand entries (a selection sort by
// ComesFirst). Entry i now holds the card that entry result[i] held before, so the
// caller can move each card's picture state along with it. An n outside 0..18 is a
// run-time error, here and in the move below.
std::vector<int> SortHandEntries(RulesState& r, int n);
// Moves the kitty-trump card, if held among the first n entries, to the front; the cards
// before it shift one place right. The result maps entries as SortHandEntries' does.
std::vector<int> MoveKittyTrumpToFront(RulesState& r, int n);
}  // namespace quorral
