#pragma once
// The trump context: the order of the cards, their groups and pair keys.

#include <optional>
#include <vector>

#include "rules/card.h"

namespace quorral::server::rules {

// What makes a card a trump in one hand: the rank played (the dealer team's
// level) and the trump suit, kNoSuit when the hand has none (a joker pair
// counter, or a joker turned up from the kitty).
struct TrumpContext {
  int rankPlayed = kLowestRank;
  Suit trumpSuit = kNoSuit;

  friend bool operator==(const TrumpContext&, const TrumpContext&) = default;
};

// The suit a card follows as: its own suit bit for a plain card, kTrumps
// for jokers, cards of the rank played and the trump suit.
using SuitGroup = std::uint8_t;
inline constexpr SuitGroup kTrumps = 0x10;

bool isTrump(Card card, const TrumpContext& trump);
SuitGroup groupOf(Card card, const TrumpContext& trump);

// What one player counts differently from the table when following, as the
// player's own client does:
// - the kitty-trump card: in a hand nobody called, the kitty's turned-up card
//   stays a trump for the player who first took the kitty up, also after a
//   counter has changed the trump (or taken the trump suit away);
// - the rank played in the suit of the player's own call, while that call is
//   the last one, follows that suit.
// Only the follow rules see these: a lead, a throw and who wins a trick go by
// the cards' own groups.
struct FollowerRules {
  std::optional<Card> kittyTrumpCard;
  Suit ownCallSuit = kNoSuit;
};

// The group a follower's card counts in when the follow is checked.
SuitGroup followGroupOf(Card card, const TrumpContext& trump, const FollowerRules& follower);

// Card order as one number, higher beats lower, meaningful between cards of
// one group (and any trump beats any plain card):
//   big joker, small joker, the rank played in the trump suit, the rank
//   played in the other suits (all equal), the trump suit A..2,
//   then each plain suit A..2 with the rank played taken out.
int strength(Card card, const TrumpContext& trump);

// Cards that may form a pair: equal strength in one group, and the two
// jokers, which pair with each other. Runs join pairs whose keys are next to
// each other in pairOrder().
int pairKey(Card card, const TrumpContext& trump);
// The pair keys a group can hold, strongest first; two keys are consecutive
// when they are neighbours here.
std::vector<int> pairOrder(SuitGroup group, const TrumpContext& trump);

// Weakest first by group then strength, for choosing low cards.
void sortWeakestFirst(Cards& cards, const TrumpContext& trump);

}  // namespace quorral::server::rules
