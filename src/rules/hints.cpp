/*
 * Fills g_iHintList with suggested sets of hand entries that answer the current lead. Column k
 * holds suggestion k and row m its m-th entry. Candidates picks the entries that follow the first
 * lead key. BuildHints clears the list and then takes one of two cases. With at least g_iHintSize
 * candidates, it stores every combination of that many candidates, up to kMaxHints of them. With
 * fewer, it stores a single suggestion: all candidates, padded with other cards. g_bHintExact
 * records which case applied.
 */
#include "rules/hints.h"

#include <span>
#include <vector>

#include "base/errors.h"
#include "rules/hand_order.h"
#include "rules/rules_state.h"

namespace quorral {

namespace {

// Hand entries that can follow, decided by the first lead card alone.
std::vector<int> Candidates(const RulesState& r, std::span<const HandEntry> hand) {
  const int leadRank = r.g_iLeadKeys[0] / 256;
  // The key packs rank * 256 + suit. For example, 1284 gives rank 5 and suit 4.
  const int leadSuit = r.g_iLeadKeys[0] % 256;
  const int R = r.g_iTrumpRank;
  const int T = r.g_iTrumpSuit;
  const CardValue kc = r.g_lKittyTrumpCard;
  const bool leadByRank = leadRank == R || leadRank == kSmallJoker || leadRank == kBigJoker;
  // While the trump suit is unknown, only a trump-rank card or a joker makes a trump lead.
  const bool trumpLead = r.g_bTrumpSuitKnown ? (leadByRank || leadSuit == T) : leadByRank;

  std::vector<int> candidates;
  for (std::size_t i = 0; i < hand.size(); ++i) {
    const CardValue card = hand[i].Value;
    const bool byRank = CardRank(card) == R || IsJoker(card);
    bool follows = false;
    if (trumpLead) {
      // The kitty-trump card is compared by full value, id included.
      follows = byRank || card == kc || (r.g_bTrumpSuitKnown && CardSuit(card) == T);
    } else {
      // Trump-rank cards, jokers and the kitty-trump card belong to the trumps, so they never
      // follow a plain suit.
      follows = CardSuit(card) == leadSuit && !byRank && card != kc;
    }
    if (follows) candidates.push_back(static_cast<int>(i));
  }
  return candidates;
}

void AddSuggestion(RulesState& r, const std::vector<int>& entries) {
  // The new suggestion goes in the next free column.
  const auto k = static_cast<std::size_t>(r.g_iHintCount);
  for (std::size_t m = 0; m < entries.size(); ++m)
    r.g_iHintList[m][k] = static_cast<std::int16_t>(entries[m]);
  ++r.g_iHintCount;
}

}  // namespace

void BuildHints(RulesState& r) {
  for (auto& row : r.g_iHintList) row.fill(0);
  r.g_iHintCount = 0;
  const int size = r.g_iHintSize;
  if (size <= 0) return;
  if (size > kMaxLeadCards)
    throw RunTimeError("a lead of " + std::to_string(size) + " cards is more than a hint holds");

  const std::span<const HandEntry> hand = HeldCards(r.g_Players[0]);
  const std::vector<int> candidates = Candidates(r, hand);
  const int c = static_cast<int>(candidates.size());
  const int handCount = static_cast<int>(hand.size());
  // Exact means every suggestion holds only following cards.
  r.g_bHintExact = c >= size;

  if (c >= size) {
    // Every choice of `size` candidates, the lowest positions moving first: for four
    // candidates and two cards {1,2} {1,3} {2,3} {1,4} {2,4} {3,4}.
    std::vector<int> chosen(static_cast<std::size_t>(size));
    for (int k = 0; k < size; ++k) chosen[static_cast<std::size_t>(k)] = k;
    // Stopping at kMaxHints means that, with many candidates, only the earliest combinations are
    // stored.
    while (r.g_iHintCount < kMaxHints) {
      const auto k0 = static_cast<std::size_t>(r.g_iHintCount);
      for (std::size_t m = 0; m < chosen.size(); ++m)
        r.g_iHintList[m][k0] =
            static_cast<std::int16_t>(candidates[static_cast<std::size_t>(chosen[m])]);
      ++r.g_iHintCount;
      int k = 0;
      // This finds the lowest position that can rise without meeting the next one (or c, for the
      // last). With c = 4 and size = 2, {0,1} stops at k = 1 and becomes {0,2}. From {1,2}, k = 1
      // again gives {0,3}.
      while (k < size && chosen[static_cast<std::size_t>(k)] + 1 ==
                             (k + 1 < size ? chosen[static_cast<std::size_t>(k + 1)] : c))
        ++k;
      if (k == size) break;  // the choice of the last candidates was the last one
      ++chosen[static_cast<std::size_t>(k)];
      // The positions below k restart at their lowest values.
      for (int below = 0; below < k; ++below) chosen[static_cast<std::size_t>(below)] = below;
    }
    return;
  }

  std::vector<int> entries = candidates;
  std::vector<bool> isCandidate(hand.size(), false);
  for (const int entry : candidates) isCandidate[static_cast<std::size_t>(entry)] = true;
  // Too few cards that follow: pad with the lowest cards of the hand, from its end.
  for (int entry = handCount - 1; entry >= 0 && static_cast<int>(entries.size()) < size; --entry)
    if (!isCandidate[static_cast<std::size_t>(entry)]) entries.push_back(entry);
  AddSuggestion(r, entries);
}

}  // namespace quorral
