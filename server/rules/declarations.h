#pragma once
// Calls and counter pairs: which cards may be shown, and what beats what.

#include <span>

#include "rules/card.h"

namespace quorral::server::rules {

// Calling shows one card of the rank played; its suit becomes the trump
// suit.
bool canCall(std::span<const Card> hand, Suit suit, int rankPlayed);

// A counter shows a pair: the rank played in a suit together with the joker
// that goes with that suit (suits 1 and 4 with the big joker, 2 and 8 with
// the small one), or both jokers, which leave the hand without a trump suit
// (suit kNoSuit here).
int counterJokerRank(Suit suit);
Cards counterCards(Suit suit, int rankPlayed);
bool canCounter(std::span<const Card> hand, Suit suit, int rankPlayed);

}  // namespace quorral::server::rules
