#pragma once
// The user's hand on the table: sorted, face up, each raised card staying raised.
namespace quorral {
struct TableContext;

// Sorts the first n entries of the user's hand and repaints them.
void SortHand(TableContext& ctx, int n);
// SortHand, then the kitty-trump card to the front, face down and lowered.
void SortHandKittyTrump(TableContext& ctx, int n);
}  // namespace quorral
