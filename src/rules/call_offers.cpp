#include "rules/call_offers.h"

#include <array>
#include <vector>

#include "base/checked_index.h"
#include "media/picture_loader.h"
#include "rules/card.h"
#include "rules/rules_context.h"

namespace quorral {

namespace {

constexpr int kJokerPairButton = 5;

// Button 3 - s calls suit index s: 0 spades, 1 hearts, 2 clubs, 3 diamonds.
int ButtonForSuitIndex(int suitIndex) {
  return 3 - suitIndex;
}

void Offer(RulesContext& ctx, int button, int faceCode) {
  ui::Element& picture = ctx.MainForm.imgJiaoZhu[button];
  // The call buttons always show the large card, whatever the table's scale.
  LoadPicture(ctx, picture, faceCode);
  picture.visible = true;
  picture.enabled = true;
  ctx.rules.g_bCallOffered[static_cast<std::size_t>(button)] = true;
  ++ctx.rules.g_iOfferCount;
}

CardValue Entry(const RulesContext& ctx, int i) {
  return At(ctx.rules.g_Players[0].Cards, i, "the cards of a hand").Value;
}

void OfferFirstCalls(RulesContext& ctx, int from, int to) {
  std::array<bool, 4> seen{};
  for (int i = from; i < to; ++i) {
    const CardValue card = Entry(ctx, i);
    if (CardRank(card) != ctx.rules.g_iTrumpRank) continue;
    const int s = SuitIndex(card);
    if (ctx.rules.g_bMyCounterHeld[static_cast<std::size_t>(s)] ||
        seen[static_cast<std::size_t>(s)])
      continue;
    seen[static_cast<std::size_t>(s)] = true;
    Offer(ctx, ButtonForSuitIndex(s), FaceCode(card));
  }
}

void OfferCounters(RulesContext& ctx, int n) {
  const RulesState& r = ctx.rules;
  // Nobody counters their own call, nor the kitty they hold.
  if (r.g_iKittyPos == 0 || r.g_iCallerPos == 0) return;
  int bigJokers = 0, smallJokers = 0;
  std::vector<CardValue> trumpRankCards;
  for (int i = 0; i < n; ++i) {
    const CardValue card = Entry(ctx, i);
    if (CardRank(card) == kBigJoker) ++bigJokers;
    if (CardRank(card) == kSmallJoker) ++smallJokers;
    if (CardRank(card) == r.g_iTrumpRank) trumpRankCards.push_back(card);
  }
  if (bigJokers > 0 && smallJokers > 0)
    Offer(ctx, kJokerPairButton, FaceCode(MakeCard(0, kBigJoker, 0)));
  if (r.g_bKittyTrump) return;
  std::array<bool, 4> seen{};
  for (const CardValue card : trumpRankCards) {
    const int s = SuitIndex(card);
    const bool first = !seen[static_cast<std::size_t>(s)];
    seen[static_cast<std::size_t>(s)] = true;
    // Diamonds and hearts pair with the big joker, clubs and spades with the small one.
    const bool jokerHeld = (s == 0 || s == 2) ? bigJokers > 0 : smallJokers > 0;
    if (first && !r.g_bMyCounterHeld[static_cast<std::size_t>(s)] && jokerHeld)
      Offer(ctx, ButtonForSuitIndex(s), FaceCode(card));
  }
}

bool OfferFor(RulesContext& ctx, int n, int from, int to) {
  ctx.rules.g_iOfferCount = 0;
  if (ctx.rules.g_bCallMade) {
    OfferCounters(ctx, n);
  } else {
    OfferFirstCalls(ctx, from, to);
  }
  return ctx.rules.g_iOfferCount > 0;
}

}  // namespace

bool OfferCalls(RulesContext& ctx, int n) {
  return OfferFor(ctx, n, 0, n);
}

bool OfferCallsForCard(RulesContext& ctx, int n, int h) {
  return OfferFor(ctx, n, h, h + 1);
}

}  // namespace quorral
