#pragma once
// The user's play as the play button (or the play clock) makes it: the raised cards
// are judged by the rules, then sent and moved to the user's place on the table, or
// refused with the illegal-play notice.
#include <span>

#include "rules/card.h"
#include "rules/play.h"

namespace quorral {
struct TableContext;

// Checks the raised hand cards and plays them, or shows why they may not be played.
void PlaySelected(TableContext& ctx);
// Moves the given hand cards to the user's place on the table (hidden until the server
// shows the play back) and closes the hand row over the gap; they become the user's
// recorded play.
void TakePlayFromHand(TableContext& ctx, std::span<const SelectedCard> selection);
// Queues the play message and puts the play buttons away.
void SendPlay(TableContext& ctx, std::span<const CardValue> cards);
// Left edge of card k of n in a row centred on an anchor: the user's played cards, and
// the hand after a play.
double PlayRowLeft(const TableContext& ctx, int anchor, int n, int k);
}  // namespace quorral
