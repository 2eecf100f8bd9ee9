#pragma once
// The lists of card pictures on the table, trick by trick: the current trick, the one
// before (which the last-trick view shows) and the one before that.
#include "rules/rules_state.h"

namespace quorral {
struct TableContext;

// How many cards a trick list names for a position.
int TrickCount(const TrickSlots& list, int position);
void SetTrickCount(TrickSlots& list, int position, int count);

// Hides the card pictures that a trick list names, for every position.
void HideTrickCards(TableContext& ctx, const TrickSlots& list);

// A finished trick leaves the table: its pictures and its winner's mark are hidden, the
// current trick becomes the previous one (and the previous one the older) with its winner,
// the speech pictures go, and no cards are counted on the table any more.
void ClearTableLists(TableContext& ctx);
}  // namespace quorral
