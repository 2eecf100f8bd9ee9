/*
 * Ranks and groups cards under one hand's trump context. strength gives the single order number,
 * and groupOf, pairKey and pairOrder build on it for the follow, pair and run logic.
 */
#include "rules/trump.h"

#include <algorithm>

namespace quorral::server::rules {

namespace {
// Spaced so that the tiers never meet: plain ranks 2..14, trump-suit ranks
// 22..34, then the rank played and the jokers.
constexpr int kTrumpSuitBase = 20;
constexpr int kOtherRankPlayed = 40;
constexpr int kRankPlayedOfTrumpSuit = 41;
constexpr int kSmallJokerStrength = 42;
constexpr int kBigJokerStrength = 43;
}  // namespace

bool isTrump(Card card, const TrumpContext& trump) {
  return card.isJoker() || card.rank == trump.rankPlayed ||
         (trump.trumpSuit != kNoSuit && card.suit == trump.trumpSuit);
}

SuitGroup groupOf(Card card, const TrumpContext& trump) {
  return isTrump(card, trump) ? kTrumps : card.suit;
}

SuitGroup followGroupOf(Card card, const TrumpContext& trump, const FollowerRules& follower) {
  // Checked before the table's group, so this card stays a trump for this follower whatever the
  // context now says.
  if (follower.kittyTrumpCard == card) return kTrumps;
  return groupOf(card, trump);
}

int strength(Card card, const TrumpContext& trump) {
  if (card.rank == kBigJoker) return kBigJokerStrength;
  if (card.rank == kSmallJoker) return kSmallJokerStrength;
  if (card.rank == trump.rankPlayed)
    return card.suit == trump.trumpSuit ? kRankPlayedOfTrumpSuit : kOtherRankPlayed;
  if (trump.trumpSuit != kNoSuit && card.suit == trump.trumpSuit) return kTrumpSuitBase + card.rank;
  return card.rank;
}

int pairKey(Card card, const TrumpContext& trump) {
  // Both jokers map to the big joker's key, so the small and big joker form a pair; 42 never
  // appears as a key.
  return card.isJoker() ? kBigJokerStrength : strength(card, trump);
}

std::vector<int> pairOrder(SuitGroup group, const TrumpContext& trump) {
  std::vector<int> keys;
  const int base = group == kTrumps ? kTrumpSuitBase : 0;
  if (group == kTrumps) {
    keys.push_back(kBigJokerStrength);
    if (trump.trumpSuit != kNoSuit) keys.push_back(kRankPlayedOfTrumpSuit);
    keys.push_back(kOtherRankPlayed);
    if (trump.trumpSuit == kNoSuit) return keys;
  }
  for (int rank = kAce; rank >= kLowestRank; --rank)
    if (rank != trump.rankPlayed) keys.push_back(base + rank);
  return keys;
}

void sortWeakestFirst(Cards& cards, const TrumpContext& trump) {
  std::stable_sort(cards.begin(), cards.end(), [&](Card a, Card b) {
    const bool trumpA = isTrump(a, trump);
    const bool trumpB = isTrump(b, trump);
    // Plain before trump first, then strength, then id, which gives a fixed order among equals
    // such as rank-played cards of two side suits.
    if (trumpA != trumpB) return trumpB;
    if (strength(a, trump) != strength(b, trump)) return strength(a, trump) < strength(b, trump);
    return a.id < b.id;
  });
}

}  // namespace quorral::server::rules
