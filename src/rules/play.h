#pragma once
// The user's play: judged against the rules of leading and following, then sent.
#include <span>
#include <vector>

#include "rules/card.h"

namespace quorral {
struct Context;

inline constexpr int kMixedSuit = 9;

// Checks the raised hand cards and plays them, or shows why they may not be played.
void PlaySelected(Context& ctx);
// Whether the cards (in hand order) may be played now.
bool IsLegalPlay(const Context& ctx, std::span<const CardValue> cards);
// The suit a lead of several cards reports: a suit bit, the trump suit, or 9 (mixed).
int GetLeadSuit(const Context& ctx, std::span<const CardValue> cards);
// The suit a follow of several cards reports.
int GetFollowSuit(const Context& ctx, std::span<const CardValue> cards);
// Bytes 18 onward of the play message for the cards.
std::vector<std::uint8_t> PlayBody(const Context& ctx, std::span<const CardValue> cards);
// Queues the play message and puts the play buttons away.
void SendPlay(Context& ctx, std::span<const CardValue> cards);
}  // namespace quorral
