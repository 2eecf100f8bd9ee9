/*
 * Tests trumps and orders the user's hand. ComesFirst is the single comparator. Jokers come first
 * by rank. Trump-rank and trump-suit cards come next, ordered differently depending on whether the
 * trump suit is known. Plain suits follow by descending suit bit and rank. SortHandEntries and
 * MoveKittyTrumpToFront reorder only the Value field of player 0's first n entries. Each returns a
 * map from new position to old, so the caller can move the rest of each entry's state to match.
 */
#include "rules/hand_order.h"

#include <numeric>
#include <span>
#include <utility>
#include <vector>

#include "base/checked_index.h"
#include "rules/rules_state.h"

namespace quorral {

namespace {

// The trump suit as the sort sees it: an unknown or impossible suit is none.
int EffectiveTrumpSuit(const RulesState& r) {
  // Only values 0..9 with a known suit pass through; anything else counts as no trump suit.
  return (!r.g_bTrumpSuitKnown || r.g_iTrumpSuit > 9) ? 0 : r.g_iTrumpSuit;
}

}  // namespace

bool IsTrump(const RulesState& r, CardValue card) {
  const int rank = CardRank(card);
  // The suit test reads g_iTrumpSuit without checking g_bTrumpSuitKnown, so it relies on the value
  // being 0 while unknown, as NormaliseTrumpSuit sets it.
  return rank == r.g_iTrumpRank || IsJoker(card) ||
         (r.g_iTrumpSuit != 0 && CardSuit(card) == r.g_iTrumpSuit);
}

bool ComesFirst(const RulesState& r, CardValue a, CardValue b) {
  const int rankA = CardRank(a), rankB = CardRank(b);
  const int suitA = CardSuit(a), suitB = CardSuit(b);
  const int R = r.g_iTrumpRank;

  // Ranks 16 and 15 exceed every other rank, so the big joker comes first, then the small one,
  // then everything else. Two equal ranks give false.
  if (IsJoker(a) || IsJoker(b)) return rankA > rankB;

  if (r.g_bTrumpSuitKnown) {
    const int T = EffectiveTrumpSuit(r);
    const bool aRank = rankA == R, bRank = rankB == R;
    if (!aRank && !bRank) {
      const bool aTrump = T != 0 && suitA == T, bTrump = T != 0 && suitB == T;
      // Trump-suit cards come before plain ones and are ordered by rank among themselves.
      if (aTrump || bTrump) return (aTrump && bTrump) ? rankA > rankB : aTrump;
      // Plain suits run by descending suit bit (8, 4, 2, 1), each by descending rank.
      return suitA != suitB ? suitA > suitB : rankA > rankB;
    }
    if (aRank != bRank) return aRank;
    const bool aTrump = T != 0 && suitA == T, bTrump = T != 0 && suitB == T;
    if (aTrump != bTrump) return aTrump;
    // The trump suit's own trump-rank card comes first. For example, with trump suit 2, the
    // trump-rank cards run 2, 8, 4, 1.
    return suitA > suitB;
  }

  // No trump suit yet: the trump-rank cards, then every suit by its bit.
  const bool aRank = rankA == R, bRank = rankB == R;
  if (aRank != bRank) return aRank;
  if (aRank) return suitA > suitB;
  return suitA != suitB ? suitA > suitB : rankA > rankB;
}

bool SameFace(CardValue a, CardValue b) {
  return CardSuit(a) == CardSuit(b) && CardRank(a) == CardRank(b);
}

void NormaliseTrumpSuit(RulesState& r) {
  if (!r.g_bTrumpSuitKnown || r.g_iTrumpSuit > 9) r.g_iTrumpSuit = 0;
}

std::vector<int> SortHandEntries(RulesState& r, int n) {
  const std::span<HandEntry> cards = First(r.g_Players[0].Cards, n, "the cards of a hand");
  std::vector<int> from(cards.size());
  std::iota(from.begin(), from.end(), 0);
  // Each pass moves the entry that comes first among positions i and later into position i.
  // Because best moves only on a strict win, the earliest of equal cards is picked.
  for (std::size_t i = 0; i + 1 < cards.size(); ++i) {
    std::size_t best = i;
    for (std::size_t j = i + 1; j < cards.size(); ++j)
      if (ComesFirst(r, cards[j].Value, cards[best].Value)) best = j;
    if (best == i) continue;
    std::swap(cards[i].Value, cards[best].Value);
    // Swapping from alongside keeps from[i] as the original index. For example, values [a, b]
    // where b comes first become [b, a], with from equal to [1, 0].
    std::swap(from[i], from[best]);
  }
  return from;
}

std::vector<int> MoveKittyTrumpToFront(RulesState& r, int n) {
  const std::span<HandEntry> cards = First(r.g_Players[0].Cards, n, "the cards of a hand");
  std::vector<int> from(cards.size());
  std::iota(from.begin(), from.end(), 0);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    // SameFace ignores the id, so the first entry with the kitty-trump card's suit and rank is
    // moved, and only that one.
    if (!SameFace(cards[i].Value, r.g_lKittyTrumpCard)) continue;
    for (std::size_t k = i; k > 0; --k) {
      cards[k].Value = cards[k - 1].Value;
      // For example, with the match at i = 2, from becomes [2, 0, 1, 3, ...]. Entries after i keep
      // their identity mapping.
      from[k] = static_cast<int>(k - 1);
    }
    cards[0].Value = r.g_lKittyTrumpCard;
    from[0] = static_cast<int>(i);
    break;
  }
  return from;
}

}  // namespace quorral
