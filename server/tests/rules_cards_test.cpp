/*
 * Checks the card rules in isolation: how ids map to cards and points, the strength order under a
 * trump rank and suit, how cards group into pairs and runs, which calls and counters a hand
 * allows, and how a hand's points turn into levels, a kitty bonus and the next dealer.
 */
#include <gtest/gtest.h>

#include <set>

#include "rules/card.h"
#include "rules/declarations.h"
#include "rules/settlement.h"
#include "rules/trump.h"
#include "rules/units.h"

namespace quorral::server::rules {
namespace {

// Ids 0 to kDeckSize-1 must each round-trip through cardOf and give distinct (suit, rank) pairs.
// The ids just outside the range on either side throw.
TEST(RulesCards, EveryIdIsOneDistinctCardAndThePackHoldsAHundredPoints) {
  std::set<std::pair<int, int>> seen;
  Cards pack;
  for (int id = 0; id < kDeckSize; ++id) {
    const Card card = cardFromId(id);
    EXPECT_EQ(card.id, id);
    EXPECT_TRUE(seen.insert({card.suit, card.rank}).second) << cardName(card);
    EXPECT_EQ(cardOf(card.suit, card.rank), card);
    pack.push_back(card);
  }
  EXPECT_EQ(cardFromId(52).rank, kSmallJoker);
  EXPECT_EQ(cardFromId(53).rank, kBigJoker);
  EXPECT_EQ(cardFromId(53).suit, kNoSuit);
  EXPECT_EQ(pointsOf(pack), 100);
  EXPECT_THROW(cardFromId(54), std::out_of_range);
  EXPECT_THROW(cardFromId(-1), std::out_of_range);
}

TEST(RulesTrump, OrderRunsFromTheBigJokerDownToThePlainTwos) {
  // Trump rank 5 and trump suit 2.
  const TrumpContext trump{5, 2};
  // Strongest first, as the hand's order lists them.
  const Card order[] = {cardOf(0, kBigJoker), cardOf(0, kSmallJoker), cardOf(2, 5), cardOf(1, 5),
                        cardOf(2, kAce),      cardOf(2, 6),           cardOf(2, 2)};
  // Each listed card must be strictly stronger than the next, and all of them count as trumps.
  for (std::size_t i = 0; i + 1 < std::size(order); ++i)
    EXPECT_GT(strength(order[i], trump), strength(order[i + 1], trump))
        << cardName(order[i]) << " over " << cardName(order[i + 1]);
  for (const Card card : order) EXPECT_EQ(groupOf(card, trump), kTrumps) << cardName(card);

  // The off-suit 5s tie. In plain suit 4 the 6 beats the 4, and that suit's ace ranks below the
  // lowest trump.
  EXPECT_EQ(strength(cardOf(1, 5), trump), strength(cardOf(8, 5), trump))
      << "the rank played in the other suits is equal";
  EXPECT_EQ(groupOf(cardOf(4, kAce), trump), 4);
  EXPECT_GT(strength(cardOf(4, 6), trump), strength(cardOf(4, 4), trump))
      << "the rank played is taken out of the plain suits";
  EXPECT_LT(strength(cardOf(4, kAce), trump), strength(cardOf(2, 2), trump));
}

TEST(RulesUnits, PairsExistOnlyWhereTheOrderMakesCardsEqual) {
  // The jokers pair, and the 7s of two off suits pair. The trump suit's 7 is stronger than them
  // and stays single.
  const TrumpContext suited{7, 1};
  const Card jokers[] = {cardOf(0, kSmallJoker), cardOf(0, kBigJoker)};
  const auto jokerPair = splitIntoUnits(jokers, suited);
  ASSERT_EQ(jokerPair.size(), 1u);
  EXPECT_EQ(jokerPair[0].pairs, 1);

  const Card offRank[] = {cardOf(2, 7), cardOf(8, 7), cardOf(1, 7)};
  const auto units = splitIntoUnits(offRank, suited);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0].pairs, 1) << "the rank played in two suits that are not trump";
  EXPECT_EQ(units[1].cards, Cards{cardOf(1, 7)}) << "the trump suit's one stays single";

  // Without a trump suit the jokers and the rank played are neighbours: a run.
  const TrumpContext suitless{7, kNoSuit};
  const Card run[] = {cardOf(0, kSmallJoker), cardOf(0, kBigJoker), cardOf(2, 7), cardOf(8, 7)};
  const auto runUnits = splitIntoUnits(run, suitless);
  ASSERT_EQ(runUnits.size(), 1u);
  EXPECT_EQ(runUnits[0].pairs, 2);
  // With one, the trump suit's rank-played card sits between them.
  EXPECT_EQ(splitIntoUnits(run, suited).size(), 2u);

  // Three different plain ranks give three singles.
  const Card plain[] = {cardOf(4, 9), cardOf(4, 10), cardOf(4, 11)};
  EXPECT_EQ(splitIntoUnits(plain, suited).size(), 3u);
}

TEST(RulesDeclarations, CallsShowTheRankPlayedAndCountersItsPair) {
  const Cards hand = {cardOf(1, 3), cardOf(2, 3), cardOf(0, kSmallJoker), cardOf(4, 9)};
  // A call needs the rank-3 card of the called suit; suit 4's card in this hand is a 9.
  EXPECT_TRUE(canCall(hand, 1, 3));
  EXPECT_FALSE(canCall(hand, 4, 3));
  EXPECT_FALSE(canCall(hand, 3, 3)) << "not a suit bit";
  EXPECT_TRUE(canCounter(hand, 2, 3)) << "suit 2 goes with the small joker";
  EXPECT_FALSE(canCounter(hand, 1, 3)) << "suit 1 needs the big joker";
  EXPECT_FALSE(canCounter(hand, kNoSuit, 3));
  const Cards jokers = {cardOf(0, kSmallJoker), cardOf(0, kBigJoker)};
  EXPECT_TRUE(canCounter(jokers, kNoSuit, 3));
}

TEST(RulesSettlement, PointsGiveLevelsAtEveryBoundary) {
  struct Case {
    int points;
    bool holds;
    int levels;
  };
  // From these cases, the dealer's team holds below 40 points, winning 3 levels at 0, 2 from 5 to
  // 19 and 1 from 20 to 39. From 40 to 59 nobody gains levels. The attackers gain 1 from 60, 2
  // from 80, 3 at 100 and 8 at 200.
  const Case cases[] = {{0, true, 3},   {5, true, 2},   {19, true, 2},   {20, true, 1},
                        {39, true, 1},  {40, false, 0}, {59, false, 0},  {60, false, 1},
                        {79, false, 1}, {80, false, 2}, {100, false, 3}, {200, false, 8}};
  for (const Case& c : cases) {
    const HandScore score = scoreHand(c.points);
    EXPECT_EQ(score.dealerTeamHolds, c.holds) << c.points;
    EXPECT_EQ(score.levels, c.levels) << c.points;
  }
  // Kitty bonus: 15 points give 30 at multiplier 1 and 60 at 2. nextDealer goes from 3 to 1 when
  // the dealer's team holds and to 0 when it does not.
  EXPECT_EQ(kittyBonus(15, 1), 30);
  EXPECT_EQ(kittyBonus(15, 2), 60);
  EXPECT_EQ(nextDealer(3, true), 1);
  EXPECT_EQ(nextDealer(3, false), 0);
}

}  // namespace
}  // namespace quorral::server::rules
