#pragma once
// The user's hand on the table: sorted, face up, each raised card staying raised.
namespace quorral {
struct TableContext;

// Left edge of place n of the hand row: each card shows a strip of 0.22 of a card's
// width (0.19 on the reduced table) and the last one shows whole.
double HandRowLeft(const TableContext& ctx, int place);
// Puts the pictures of the first n hand entries on the hand row, entry i at place i,
// keeping each card's height (a raised card stays raised).
void LayOutHand(TableContext& ctx, int n);
// Every card of the hand back to its resting height on the row.
void LowerHand(TableContext& ctx);

// Sorts the first n entries of the user's hand and repaints them.
void SortHand(TableContext& ctx, int n);
// SortHand, then the kitty-trump card to the front, face down and lowered.
void SortHandKittyTrump(TableContext& ctx, int n);
}  // namespace quorral
