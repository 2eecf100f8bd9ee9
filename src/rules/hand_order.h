#pragma once
// The trump test, the order of the user's hand and the card faces.
#include "rules/card.h"

namespace quorral {
struct Context;

// A trump by rank (the trump rank or a joker) or by the announced trump suit.
bool IsTrump(const Context& ctx, CardValue card);
// Whether card a stands left of card b in the user's hand.
bool ComesFirst(const Context& ctx, CardValue a, CardValue b);

// Sorts the first n entries of the user's hand and repaints them.
void SortHand(Context& ctx, int n);
// SortHand, then the kitty-trump card to the front, face down and lowered.
void SortHandKittyTrump(Context& ctx, int n);
// Shows a face on a card picture of a position; a code without a picture means the
// server sent a card that does not exist, and ends the client.
void ShowCardFace(Context& ctx, int position, int slot, int faceCode);
}  // namespace quorral
