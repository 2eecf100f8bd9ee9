// Hint suggestions for following a lead.
#include "rules/hints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/context.h"
#include "rules/hand_order.h"
#include "rules/play.h"
#include "rules_fixture.h"
#include "table/hand_display.h"

namespace quorral::testing {
namespace {

// Sets up a lead to follow and reads BuildHints' suggestions back as lists of hand positions.
class HintsTest : public RulesTest {
 protected:
  void Lead(const std::vector<CardValue>& lead) {
    RulesState& r = ctx.rules;
    r.g_iLeadKeys.fill(0);
    for (std::size_t k = 0; k < lead.size(); ++k)
      r.g_iLeadKeys[k] = static_cast<std::int16_t>(CardRank(lead[k]) * 256 + CardSuit(lead[k]));
    // Every suggestion names as many hand entries as the lead has cards.
    r.g_iLeadCount = r.g_iHintSize = static_cast<std::int16_t>(lead.size());
    r.g_bLeadTurn = false;
  }
  // Suggestion k as hand entries.
  std::vector<int> Suggestion(int k) const {
    std::vector<int> entries;
    for (int m = 0; m < ctx.rules.g_iHintSize; ++m)
      entries.push_back(
          ctx.rules.g_iHintList[static_cast<std::size_t>(m)][static_cast<std::size_t>(k)]);
    return entries;
  }
  std::vector<std::vector<int>> All() const {
    std::vector<std::vector<int>> all;
    for (int k = 0; k < ctx.rules.g_iHintCount; ++k) all.push_back(Suggestion(k));
    return all;
  }
};

using Sets = std::vector<std::vector<int>>;

// Only the three hearts, at positions 2 to 4, can follow the heart, and since the hand can follow,
// the hint is exact.
TEST_F(HintsTest, SingleCardLeadOffersEachCardOfTheSuitInHandOrder) {
  SetTrump(5, 8, true);
  SetHand(Cards({"BJ", "AS", "AH", "QH", "3H", "KD"}));
  Lead(Cards({"9H"}));
  BuildHints(ctx.rules);
  EXPECT_TRUE(ctx.rules.g_bHintExact);
  EXPECT_EQ(All(), (Sets{{2}, {3}, {4}}));
}

// Four hearts give C(4,2) = 6 pairs, ordered by the higher position, then the lower.
TEST_F(HintsTest, PairsComeLowestPositionsFirst) {
  SetTrump(5, 8, true);
  SetHand(Cards({"AH", "KH", "QH", "3H", "KD"}));
  Lead(Cards({"9H", "9H"}));
  BuildHints(ctx.rules);
  EXPECT_EQ(All(), (Sets{{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}}));
}

// One heart at position 1 is padded with the last card, 3. When the heart is last, at position 2,
// the card before it pads instead.
TEST_F(HintsTest, TooFewCardsOfTheSuitArePaddedFromTheEnd) {
  SetTrump(5, 8, true);
  SetHand(Cards({"AS", "QH", "KD", "3D"}));
  Lead(Cards({"9H", "9H"}));
  BuildHints(ctx.rules);
  EXPECT_FALSE(ctx.rules.g_bHintExact);
  EXPECT_EQ(All(), (Sets{{1, 3}}));
  // When the suit card is the last card, the one before it pads.
  SetHand(Cards({"AS", "KD", "QH"}));
  BuildHints(ctx.rules);
  EXPECT_EQ(All(), (Sets{{2, 1}}));
}

// With no heart, the last three cards are offered, the last one first.
TEST_F(HintsTest, NoCardOfTheSuitSuggestsTheLastCardsLastFirst) {
  SetTrump(5, 8, true);
  SetHand(Cards({"AS", "KD", "QD", "3C"}));
  Lead(Cards({"9H", "8H", "7H"}));
  BuildHints(ctx.rules);
  EXPECT_FALSE(ctx.rules.g_bHintExact);
  EXPECT_EQ(All(), (Sets{{3, 2, 1}}));
}

// A trump lead is followed by the kitty trump card, the jokers, the trump-rank card and the
// trump-suit ace, positions 0 to 4; KH and 3D are not trumps here.
TEST_F(HintsTest, TrumpLeadTakesJokersRankCardsTrumpSuitAndTheKittyTrumpCard) {
  SetTrump(5, 8, true);
  ctx.rules.g_lKittyTrumpCard = Card("7C");
  SetHand(Cards({"7C", "BJ", "SJ", "5H", "AS", "KH", "3D"}));
  Lead(Cards({"KS"}));
  BuildHints(ctx.rules);
  EXPECT_EQ(All(), (Sets{{0}, {1}, {2}, {3}, {4}}));
}

// Suit code 0 with known = false leaves the trump suit open, so the first lead card's kind decides
// what follows.
TEST_F(HintsTest, FirstLeadCardDecidesWhileTheTrumpSuitIsUnknown) {
  SetTrump(5, 0, false);
  ctx.rules.g_lKittyTrumpCard = Card("7C");
  SetHand(Cards({"BJ", "5S", "7C", "AH", "KS", "3S"}));
  Lead(Cards({"5H"}));  // a trump-rank card: only trump ranks, jokers and the kitty card follow
  BuildHints(ctx.rules);
  EXPECT_EQ(All(), (Sets{{0}, {1}, {2}}));
  Lead(Cards({"9S"}));  // a plain spade: the five of spades is not a spade
  BuildHints(ctx.rules);
  EXPECT_EQ(All(), (Sets{{4}, {5}}));
}

// Nine hearts for a three-card lead give C(9,3) = 84 choices, and only the first 51 are kept.
TEST_F(HintsTest, NineCandidatesForThreeCardsKeepTheFirstFiftyOne) {
  SetTrump(5, 8, true);
  SetHand(Cards({"AH", "KH", "QH", "JH", "10H", "9H", "8H", "7H", "6H", "KD"}));
  Lead(Cards({"4H", "3H", "2H"}));
  BuildHints(ctx.rules);
  ASSERT_EQ(ctx.rules.g_iHintCount, 51);
  // Generate every choice of three of nine in the same order and compare the first 51.
  Sets expected;
  // The largest position varies slowest, giving the same order as BuildHints.
  for (int c = 2; c < 9; ++c)
    for (int b = 1; b < c; ++b)
      for (int a = 0; a < b; ++a) expected.push_back({a, b, c});
  ASSERT_EQ(expected.size(), 84u);
  expected.resize(51);
  EXPECT_EQ(All(), expected);
}

TEST_F(HintsTest, NoLeadNoHints) {
  SetHand(Cards({"AS"}));
  // The stale count of 3 must drop to 0 when there is no lead.
  Lead({});
  ctx.rules.g_iHintCount = 3;
  BuildHints(ctx.rules);
  EXPECT_EQ(ctx.rules.g_iHintCount, 0);
}

// For random hands and consistent leads, every suggestion is a legal follow.
TEST_F(HintsTest, EverySuggestionIsALegalFollow) {
  // The fixed seed makes every round repeatable; the pack holds 54 cards with distinct ids, the
  // jokers being 52 and 53.
  std::mt19937 random(2026);
  std::vector<CardValue> pack;
  for (int suit : {1, 2, 4, 8})
    for (int rank = 2; rank <= 14; ++rank)
      pack.push_back(MakeCard(suit, rank, SeatIndex(suit) * 13 + rank - 2));
  pack.push_back(MakeCard(0, kSmallJoker, 52));
  pack.push_back(MakeCard(0, kBigJoker, 53));

  int checked = 0;
  for (int round = 0; round < 3000; ++round) {
    std::shuffle(pack.begin(), pack.end(), random);
    const int rank = 2 + static_cast<int>(random() % 13);
    const bool known = random() % 4 != 0;
    const int suit = known ? (1 << (random() % 4)) : 0;
    SetTrump(rank, suit, known);
    ctx.rules.g_lKittyTrumpCard = random() % 3 == 0 ? pack[40] : 0;
    ctx.rules.g_iCallerPos = static_cast<std::int16_t>(random() % 4);
    ctx.rules.g_iMyCallMask = static_cast<std::int16_t>(1 << (random() % 4));
    // The hand takes at most the first 12 cards and the lead starts at pack[20], so they never
    // share a card.
    const int handSize = 1 + static_cast<int>(random() % 12);
    std::vector<CardValue> hand(pack.begin(), pack.begin() + handSize);
    SetHand(hand);
    SortHand(ctx, handSize);

    // A lead from the rest of the pack: one card, or several of its first card's kind.
    std::vector<CardValue> lead = {pack[20]};
    const bool trumpLead = IsTrump(ctx.rules, pack[20]);
    const int wanted = 1 + static_cast<int>(random() % 4);
    for (std::size_t i = 21; i < pack.size() && static_cast<int>(lead.size()) < wanted; ++i) {
      const bool sameKind =
          trumpLead ? IsTrump(ctx.rules, pack[i])
                    : (CardSuit(pack[i]) == CardSuit(pack[20]) && !IsTrump(ctx.rules, pack[i]));
      // The kitty trump card is kept out of the lead.
      if (sameKind && pack[i] != ctx.rules.g_lKittyTrumpCard) lead.push_back(pack[i]);
    }
    // A lead longer than the hand cannot be followed, so the round is skipped.
    if (static_cast<int>(lead.size()) > handSize) continue;
    Lead(lead);
    ctx.rules.g_bLeadIsTrump = trumpLead;
    ctx.rules.g_iLeadSuit =
        static_cast<std::int16_t>(trumpLead ? ctx.rules.g_iTrumpSuit : CardSuit(pack[20]));
    BuildHints(ctx.rules);
    ASSERT_GE(ctx.rules.g_iHintCount, 1);
    for (int k = 0; k < ctx.rules.g_iHintCount; ++k) {
      std::vector<int> entries = Suggestion(k);
      std::sort(entries.begin(), entries.end());  // played in hand order
      std::vector<CardValue> cards;
      for (const int entry : entries)
        cards.push_back(HandValues()[static_cast<std::size_t>(entry)]);
      ASSERT_TRUE(IsLegalPlay(ctx.rules, cards))
          << "hand " << CardNames(HandValues()) << " lead " << CardNames(lead) << " suggestion "
          << CardNames(cards) << " trump rank " << rank << " suit " << suit;
      ++checked;
    }
  }
  // Requiring over 3000 checked suggestions keeps skipped rounds from leaving the check nearly
  // empty.
  EXPECT_GT(checked, 3000);
}

}  // namespace
}  // namespace quorral::testing
