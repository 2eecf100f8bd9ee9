#pragma once
// The deal shown card by card, with calls offered while it runs.
namespace quorral {
struct SessionContext;

// The dealing animation's start, a moment after the deal arrived.
void tmrJiePai_Timer(SessionContext& ctx);
}  // namespace quorral
