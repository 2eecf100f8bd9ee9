#pragma once
// The call and counter buttons over the hand: the rules choose them, the table shows them.
namespace quorral {
struct TableContext;

// Offers the call or counter buttons the first n hand entries allow; true when any was.
bool OfferCalls(TableContext& ctx, int n);
// The same, but before any call only the card just dealt (entry h) is looked at.
bool OfferCallsForCard(TableContext& ctx, int n, int h);
}  // namespace quorral
