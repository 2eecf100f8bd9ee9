/*
 * Chooses which call or counter buttons the user's hand allows. ChooseCallOffers resets offerCount
 * and takes one of two paths. Before any call, OfferFirstCalls offers a suit button for each suit
 * that has a trump-rank card. After a call, OfferCounters offers the joker-pair button and the
 * suit buttons backed by the matching joker. Offer is the only step that appends an offer, sets
 * its g_bCallOffered flag and counts it.
 */
#include "rules/call_offers.h"

#include <array>
#include <vector>

#include "base/checked_index.h"
#include "rules/card.h"
#include "rules/rules_state.h"

namespace quorral {

namespace {

constexpr int kJokerPairButton = 5;

// Button 3 - s calls suit index s: 0 spades, 1 hearts, 2 clubs, 3 diamonds.
int ButtonForSuitIndex(int suitIndex) {
  return 3 - suitIndex;
}

void Offer(RulesState& r, std::vector<CallOffer>& offers, int button, int faceCode) {
  offers.push_back({button, faceCode});
  r.g_bCallOffered[static_cast<std::size_t>(button)] = true;
  ++r.offerCount;
}

CardValue Entry(const RulesState& r, int i) {
  // Player 0's cards are the user's hand.
  return At(r.g_Players[0].Cards, i, "the cards of a hand").Value;
}

void OfferFirstCalls(RulesState& r, std::vector<CallOffer>& offers, int from, int to) {
  std::array<bool, 4> seen{};
  for (int i = from; i < to; ++i) {
    const CardValue card = Entry(r, i);
    // For example, a trump-rank card with suit bit 4 has SuitIndex 2 and so is offered on button
    // 1.
    if (CardRank(card) != r.g_iTrumpRank) continue;
    const int s = SuitIndex(card);
    if (r.g_bMyCounterHeld[static_cast<std::size_t>(s)] || seen[static_cast<std::size_t>(s)])
      continue;
    // Marking the suit keeps each suit to at most one button in this pass.
    seen[static_cast<std::size_t>(s)] = true;
    Offer(r, offers, ButtonForSuitIndex(s), FaceCode(card));
  }
}

void OfferCounters(RulesState& r, std::vector<CallOffer>& offers, int n) {
  // Nobody counters their own call, nor the kitty they hold.
  if (r.g_iKittyPos == 0 || r.g_iCallerPos == 0) return;
  int bigJokers = 0, smallJokers = 0;
  std::vector<CardValue> trumpRankCards;
  for (int i = 0; i < n; ++i) {
    const CardValue card = Entry(r, i);
    if (CardRank(card) == kBigJoker) ++bigJokers;
    if (CardRank(card) == kSmallJoker) ++smallJokers;
    if (CardRank(card) == r.g_iTrumpRank) trumpRankCards.push_back(card);
  }
  // This is checked before the kitty test below, so the joker pair can still be offered when
  // g_bKittyTrump is set.
  if (bigJokers > 0 && smallJokers > 0)
    Offer(r, offers, kJokerPairButton, FaceCode(MakeCard(0, kBigJoker, 0)));
  // With the kitty's trump showing, the joker pair is the only counter.
  if (r.g_bKittyTrump) return;
  std::array<bool, 4> seen{};
  for (const CardValue card : trumpRankCards) {
    const int s = SuitIndex(card);
    const bool first = !seen[static_cast<std::size_t>(s)];
    seen[static_cast<std::size_t>(s)] = true;
    // Diamonds and hearts pair with the big joker, clubs and spades with the small one.
    const bool jokerHeld = (s == 0 || s == 2) ? bigJokers > 0 : smallJokers > 0;
    // For example, holding only the small joker and a trump-rank card of suit index 1 offers
    // button 2. The same card with only the big joker offers nothing.
    if (first && !r.g_bMyCounterHeld[static_cast<std::size_t>(s)] && jokerHeld)
      Offer(r, offers, ButtonForSuitIndex(s), FaceCode(card));
  }
}

}  // namespace

std::vector<CallOffer> ChooseCallOffers(RulesState& r, int n, int from, int to) {
  std::vector<CallOffer> offers;
  // Reset so that offerCount counts only the offers added by this choice.
  r.offerCount = 0;
  if (r.g_bCallMade) {
    OfferCounters(r, offers, n);
  } else {
    OfferFirstCalls(r, offers, from, to);
  }
  return offers;
}

}  // namespace quorral
