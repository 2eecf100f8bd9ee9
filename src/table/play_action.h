#pragma once
// The user's play as the play button (or the play clock) makes it: the raised cards
// are judged by the rules, then sent and moved to the user's place on the table, or
// refused with the illegal-play notice.
#include <span>

#include "rules/card.h"

namespace quorral {
struct TableContext;

// Checks the raised hand cards and plays them, or shows why they may not be played.
void PlaySelected(TableContext& ctx);
// Queues the play message and puts the play buttons away.
void SendPlay(TableContext& ctx, std::span<const CardValue> cards);
}  // namespace quorral
