#pragma once
namespace quorral {
struct RulesContext;
// Offers the call or counter buttons the first n hand entries allow; true when any was.
bool OfferCalls(RulesContext& ctx, int n);
// The same, but before any call only the card just dealt (entry h) is looked at.
bool OfferCallsForCard(RulesContext& ctx, int n, int h);
}  // namespace quorral
