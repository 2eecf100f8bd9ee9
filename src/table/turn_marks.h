#pragma once
// The marks that let a player follow the table: the ring round the portrait of the player
// whose turn it is, and the gold ground behind the cards that took a trick.
#include "rules/rules_state.h"

namespace quorral {
struct TableContext;

// How far the turn ring reaches out of the portrait it surrounds, in full-table pixels.
inline constexpr double kRingMargin = 8;

// The player at screen position p is to act: the ring goes round that portrait, off any
// other. Run by every placement of the turn clock.
void MarkTurn(TableContext& ctx, int position);
// Nobody is to act that the table knows of: the ring goes.
void ClearTurnMark(TableContext& ctx);

// The cards a trick list names for the winner's position get the gold ground behind them;
// a winner of none (kNoTrickWinner) or a position without cards in the list shows none.
void MarkTrickWinner(TableContext& ctx, const TrickSlots& list, int winner);
void ClearTrickWinnerMark(TableContext& ctx);
}  // namespace quorral
