#pragma once
namespace quorral {
struct Context;
// Offers the call or counter buttons the first n hand entries allow; true when any was.
bool OfferCalls(Context& ctx, int n);
// The same, but before any call only the card just dealt (entry h) is looked at.
bool OfferCallsForCard(Context& ctx, int n, int h);
}  // namespace quorral
