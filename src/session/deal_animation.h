#pragma once
// The deal shown card by card, with calls offered while it runs.
namespace quorral {
struct SessionContext;

// The dealing animation's start, a moment after the deal arrived.
void tmrJiePai_Timer(SessionContext& ctx);

// Deals the first n hand entries onto the hand row, one sliding card at a time, offering
// calls as trump-rank cards arrive; a full deal of 12 ends with SendDealDone.
void DealAnimation(SessionContext& ctx, int n);
// Moves card picture `slot` of a position from (x0, y0) to (x1, y1) in ten equal steps of
// 20 ms, letting events through; false when a table reset or a new deal stopped the run
// that started it.
bool SlideCard(SessionContext& ctx, int position, int slot, double x0, double y0, double x1,
               double y1);
// Tells the server that this client has shown the whole deal.
void SendDealDone(SessionContext& ctx);
}  // namespace quorral
