#pragma once
// The rules of the user's play: the legality of leads and follows, the suit a play
// reports, and the bytes of the play message. Plain functions over the rules' state;
// the play button's action (table/play_action.h) shows and sends.
#include <cstdint>
#include <span>
#include <vector>

#include "base/text.h"
#include "rules/card.h"

namespace quorral {
struct RulesState;

inline constexpr int kMixedSuit = 9;

// The rule a play breaks, so that the refusal can name it. A throw that is not the
// highest of its suit is not among them: only the server sees the other hands.
enum class PlayFault {
  None,
  NothingChosen,
  MixedLead,              // a lead of several cards that are not of one suit
  TrumpLead,              // several trumps led, other than the two jokers
  KittyTrumpCardInThrow,  // the kitty-trump card led together with others
  WrongCount,             // not as many cards as the lead
  MustFollowTrumps,       // trumps led, a trump held back
  MustFollowSuit,         // a plain suit led, a card of it held back
};
// The first rule the cards (in hand order) break when played now.
PlayFault JudgePlay(const RulesState& r, std::span<const CardValue> cards);
// Whether the cards (in hand order) may be played now.
bool IsLegalPlay(const RulesState& r, std::span<const CardValue> cards);
// The broken rule in one short line for the player, e.g. "须跟出首家的花色".
Text PlayFaultText(const RulesState& r, PlayFault fault);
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
