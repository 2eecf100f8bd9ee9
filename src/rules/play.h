#pragma once
// The rules of the user's play: the legality of leads and follows, the suit a play
// reports, and the bytes of the play message. Plain functions over the rules' state;
// the play button's action (table/play_action.h) shows and sends.
#include <cstdint>
#include <span>
#include <vector>

#include "rules/card.h"

namespace quorral {
struct RulesState;

inline constexpr int kMixedSuit = 9;

// Whether the cards (in hand order) may be played now.
bool IsLegalPlay(const RulesState& r, std::span<const CardValue> cards);
// The suit a lead of several cards reports: a suit bit, the trump suit, or 9 (mixed).
int GetLeadSuit(const RulesState& r, std::span<const CardValue> cards);
// The suit a follow of several cards reports.
int GetFollowSuit(const RulesState& r, std::span<const CardValue> cards);
// Bytes 18 onward of the play message for the cards.
std::vector<std::uint8_t> PlayBody(const RulesState& r, std::span<const CardValue> cards);

// A raised hand card: its value and the picture slot it stands in.
struct SelectedCard {
  CardValue value;
  std::int16_t slot;
};
// Puts a selection that starts with the kitty-trump card back into natural order: the
// card goes right past the higher suits, and its suit is ordered by rank again.
void RestoreKittyTrumpOrder(std::vector<SelectedCard>& cards);
}  // namespace quorral
