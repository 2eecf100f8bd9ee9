#include <gtest/gtest.h>

#include "rules/choices.h"
#include "rules/plays.h"

namespace quorral::server::rules {
namespace {

// Rank played 7, trump suit 1 throughout.
const TrumpContext kTrump{7, 1};
const Card SJ = cardOf(0, kSmallJoker);
const Card BJ = cardOf(0, kBigJoker);

Card c(Suit suit, int rank) {
  return cardOf(suit, rank);
}

TEST(RulesPlays, LeadsAreOneCardAPlainThrowOrTheJokerPair) {
  struct Case {
    Cards cards;
    bool legal;
  };
  const Case cases[] = {
      {{c(4, 9)}, true},
      {{c(1, 3)}, true},
      {{c(4, 9), c(4, kAce), c(4, 2)}, true},
      {{SJ, BJ}, true},
      {{c(4, 9), c(2, 9)}, false},
      {{c(4, 9), c(4, 7)}, false},  // the rank played is a trump, not of suit 4
      {{c(1, 3), c(1, 4)}, false},
      {{c(2, 7), c(8, 7)}, false},  // a trump pair, but only the jokers lead together
      {{}, false},
  };
  for (const Case& each : cases)
    EXPECT_EQ(checkLead(each.cards, kTrump).ok(), each.legal) << cardNames(each.cards);
}

TEST(RulesPlays, FollowsKeepTheCountAndTheSuit) {
  const Cards hand = {c(4, 3), c(4, 9), c(2, 5), c(1, 2), c(2, 7), c(8, 7)};
  struct Case {
    Cards lead;
    Cards follow;
    bool legal;
  };
  const Case cases[] = {
      {{c(4, 10)}, {c(4, 3)}, true},
      {{c(4, 10)}, {c(2, 5)}, false},                                       // holds suit 4
      {{c(4, 10), c(4, 11), c(4, 12)}, {c(4, 3), c(4, 9), c(2, 5)}, true},  // short: all of it
      {{c(4, 10), c(4, 11), c(4, 12)}, {c(4, 3), c(2, 5), c(1, 2)}, false},
      {{c(8, 4)}, {c(2, 5)}, true},              // void: anything
      {{c(4, 10), c(4, 11)}, {c(4, 3)}, false},  // too few cards
      {{c(4, 10)}, {c(4, 4)}, false},            // not in hand
      {{SJ, BJ}, {c(2, 7), c(8, 7)}, true},
      {{SJ, BJ}, {c(1, 2), c(2, 7)}, true},   // a trump pair held need not be played
      {{SJ, BJ}, {c(1, 2), c(4, 3)}, false},  // holds more trumps than it plays
  };
  for (const Case& each : cases)
    EXPECT_EQ(checkFollow(each.lead, each.follow, hand, kTrump).ok(), each.legal)
        << cardNames(each.lead) << " / " << cardNames(each.follow);
}

// The follower's own rules, as the follower's client applies them. The kitty-trump card
// 4 of suit 1 stays a trump for its holder after a joker-pair counter left the hand with
// no trump suit (rank played A); the rank played of the holder's own standing call suit 4
// may follow suit 4 (rank played 9, trump suit 2).
TEST(RulesPlays, FollowerRulesCountTheKittyTrumpCardAndTheOwnCallSuit) {
  const TrumpContext noTrumpSuit{kAce, kNoSuit};
  const FollowerRules holder{c(1, 4), kNoSuit};
  const TrumpContext clubs{9, 2};
  const FollowerRules ownCall{std::nullopt, 4};
  struct Case {
    const char* what;
    TrumpContext trump;
    FollowerRules follower;
    Cards hand;
    Cards lead;
    Cards follow;
    bool legal;
  };
  const Case cases[] = {
      {"a plain lead of its suit need not take it",
       noTrumpSuit,
       holder,
       {c(1, 4), c(8, 11)},
       {c(1, 13)},
       {c(8, 11)},
       true},
      {"nor refuse it", noTrumpSuit, holder, {c(1, 4), c(8, 11)}, {c(1, 13)}, {c(1, 4)}, true},
      {"for anyone else it is of its suit",
       noTrumpSuit,
       {},
       {c(1, 4), c(8, 11)},
       {c(1, 13)},
       {c(8, 11)},
       false},
      {"a trump lead takes it", noTrumpSuit, holder, {c(1, 4), c(8, 11)}, {BJ}, {c(8, 11)}, false},
      {"played on a trump lead", noTrumpSuit, holder, {c(1, 4), c(8, 11)}, {BJ}, {c(1, 4)}, true},
      {"the own call suit's rank played follows it",
       clubs,
       ownCall,
       {c(2, 12), c(1, 6), c(4, 9), c(4, 7)},
       {c(4, kAce)},
       {c(4, 9)},
       true},
      {"without the call it is a trump",
       clubs,
       {},
       {c(2, 12), c(1, 6), c(4, 9), c(4, 7)},
       {c(4, kAce)},
       {c(4, 9)},
       false},
      {"it stands in for one card of the suit",
       clubs,
       ownCall,
       {c(4, 9), c(4, 7), c(1, 6)},
       {c(4, kAce), c(4, 13)},
       {c(4, 9), c(1, 6)},
       true},
      {"not for two",
       clubs,
       ownCall,
       {c(4, 9), c(4, 7), c(4, 5), c(1, 6)},
       {c(4, kAce), c(4, 13)},
       {c(4, 9), c(1, 6)},
       false},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(checkFollow(each.lead, each.follow, each.hand, each.trump, each.follower).ok(),
              each.legal)
        << each.what;
    const Cards built = buildFollow(each.hand, each.lead, each.trump, cheapest(each.trump),
                                    cheapest(each.trump), each.follower);
    EXPECT_TRUE(checkFollow(each.lead, built, each.hand, each.trump, each.follower).ok())
        << each.what << ": built " << cardNames(built);
  }
}

TEST(RulesPlays, ThrowFailsOnTheSmallestCardAnotherPlayerBeats) {
  const Cards lead = {c(4, kAce), c(4, 12), c(4, 5)};
  EXPECT_TRUE(isThrow(lead, kTrump));

  const std::vector<Cards> safe = {{c(4, 2), c(4, 3)}, {c(2, kAce)}, {c(1, kAce), SJ}};
  EXPECT_FALSE(checkThrow(lead, safe, kTrump).failed) << "trumps do not beat a throw's units";

  const std::vector<Cards> beaten = {{c(4, 2)}, {c(4, 13), c(4, 6)}, {}};
  const ThrowOutcome outcome = checkThrow(lead, beaten, kTrump);
  ASSERT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.forced, Cards{c(4, 5)});
  EXPECT_EQ(outcome.returned, (Cards{c(4, kAce), c(4, 12)}));
}

TEST(RulesPlays, TrickGoesToTheHighestOfTheLedSuitUnlessTrumped) {
  struct Case {
    std::vector<Cards> plays;
    std::size_t winner;
  };
  const Case cases[] = {
      {{{c(4, 9)}, {c(4, kAce)}, {c(4, 2)}, {c(8, kAce)}}, 1},
      {{{c(4, 9)}, {c(4, kAce)}, {c(1, 2)}, {c(8, kAce)}}, 2},  // trumped
      {{{c(4, 9)}, {c(1, 2)}, {c(8, 7)}, {c(1, 7)}}, 3},        // over-trumped twice
      {{{c(4, 9)}, {c(2, 7)}, {c(8, 7)}, {c(4, 10)}}, 1},       // equal trumps: first stays
      {{{BJ}, {SJ}, {c(1, 7)}, {c(1, kAce)}}, 0},
      {{{SJ, BJ}, {c(2, 7), c(8, 7)}, {c(1, 2), c(1, 3)}, {c(4, 2), c(4, 3)}}, 0},
      // A throw is taken by trumps of its shape, highest leading unit.
      {{{c(4, kAce), c(4, 12)}, {c(1, 2), c(1, 3)}, {c(1, kAce), c(4, 2)}, {c(1, 4), c(1, 5)}}, 3},
  };
  for (const Case& each : cases) {
    std::string trick;
    for (const Cards& play : each.plays) trick += "[" + cardNames(play) + "]";
    EXPECT_EQ(winningPlay(each.plays, kTrump), each.winner) << trick;
  }
}

TEST(RulesChoices, BuiltPlaysAreAlwaysLegal) {
  // Every lead from a mixed pool, each hand followed by each preference.
  const Cards hand = {c(4, 3), c(4, 10), c(2, 5), c(1, 2), c(2, 7), c(8, 7), SJ, c(8, 13)};
  const std::vector<Cards> leads = {
      {c(4, kAce)},         {c(4, kAce), c(4, 12), c(4, 2)}, {c(8, 2)}, {BJ},
      {c(1, 13), c(1, 12)}, {c(2, 2), c(2, 3), c(2, 4)}};
  const CardPreference orders[] = {cheapest(kTrump), strongest(kTrump), pointsFirst(kTrump)};
  for (const Cards& lead : leads)
    for (const auto& inGroup : orders)
      for (const auto& other : orders) {
        const Cards follow = buildFollow(hand, lead, kTrump, inGroup, other);
        EXPECT_TRUE(checkFollow(lead, follow, hand, kTrump).ok())
            << cardNames(lead) << " / " << cardNames(follow);
      }
  const Cards burial = cheapestBurial(hand, kTrump);
  EXPECT_EQ(burial.size(), 6u);
  EXPECT_EQ(burial.front(), c(4, 3));
  EXPECT_TRUE(containsAll(hand, burial));
}

}  // namespace
}  // namespace quorral::server::rules
