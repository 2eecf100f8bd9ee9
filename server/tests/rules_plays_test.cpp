#include "rules/choices.h"
#include "rules/plays.h"

#include <gtest/gtest.h>

namespace quorral::server::rules {
namespace {

// Rank played 7, trump suit 1 throughout.
const TrumpContext kTrump{7, 1};
const Card SJ = cardOf(0, kSmallJoker);
const Card BJ = cardOf(0, kBigJoker);

Card c(Suit suit, int rank)
{
    return cardOf(suit, rank);
}

TEST(RulesPlays, LeadsAreOneCardAPlainThrowOrTheJokerPair)
{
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
        {{c(4, 9), c(4, 7)}, false}, // the rank played is a trump, not of suit 4
        {{c(1, 3), c(1, 4)}, false},
        {{c(2, 7), c(8, 7)}, false}, // a trump pair, but only the jokers lead together
        {{}, false},
    };
    for (const Case& each : cases)
        EXPECT_EQ(checkLead(each.cards, kTrump).ok(), each.legal) << cardNames(each.cards);
}

TEST(RulesPlays, FollowsKeepTheCountAndTheSuit)
{
    const Cards hand = {c(4, 3), c(4, 9), c(2, 5), c(1, 2), c(2, 7), c(8, 7)};
    struct Case {
        Cards lead;
        Cards follow;
        bool legal;
    };
    const Case cases[] = {
        {{c(4, 10)}, {c(4, 3)}, true},
        {{c(4, 10)}, {c(2, 5)}, false},                         // holds suit 4
        {{c(4, 10), c(4, 11), c(4, 12)}, {c(4, 3), c(4, 9), c(2, 5)}, true}, // short: all of it
        {{c(4, 10), c(4, 11), c(4, 12)}, {c(4, 3), c(2, 5), c(1, 2)}, false},
        {{c(8, 4)}, {c(2, 5)}, true},                           // void: anything
        {{c(4, 10), c(4, 11)}, {c(4, 3)}, false},               // too few cards
        {{c(4, 10)}, {c(4, 4)}, false},                         // not in hand
        {{SJ, BJ}, {c(2, 7), c(8, 7)}, true},
        {{SJ, BJ}, {c(1, 2), c(2, 7)}, true},   // a trump pair held need not be played
        {{SJ, BJ}, {c(1, 2), c(4, 3)}, false},  // holds more trumps than it plays
    };
    for (const Case& each : cases)
        EXPECT_EQ(checkFollow(each.lead, each.follow, hand, kTrump).ok(), each.legal)
            << cardNames(each.lead) << " / " << cardNames(each.follow);
}

TEST(RulesPlays, ThrowFailsOnTheSmallestCardAnotherPlayerBeats)
{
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

TEST(RulesPlays, TrickGoesToTheHighestOfTheLedSuitUnlessTrumped)
{
    struct Case {
        std::vector<Cards> plays;
        std::size_t winner;
    };
    const Case cases[] = {
        {{{c(4, 9)}, {c(4, kAce)}, {c(4, 2)}, {c(8, kAce)}}, 1},
        {{{c(4, 9)}, {c(4, kAce)}, {c(1, 2)}, {c(8, kAce)}}, 2},    // trumped
        {{{c(4, 9)}, {c(1, 2)}, {c(8, 7)}, {c(1, 7)}}, 3},          // over-trumped twice
        {{{c(4, 9)}, {c(2, 7)}, {c(8, 7)}, {c(4, 10)}}, 1},         // equal trumps: first stays
        {{{BJ}, {SJ}, {c(1, 7)}, {c(1, kAce)}}, 0},
        {{{SJ, BJ}, {c(2, 7), c(8, 7)}, {c(1, 2), c(1, 3)}, {c(4, 2), c(4, 3)}}, 0},
        // A throw is taken by trumps of its shape, highest leading unit.
        {{{c(4, kAce), c(4, 12)}, {c(1, 2), c(1, 3)}, {c(1, kAce), c(4, 2)}, {c(1, 4), c(1, 5)}},
         3},
    };
    for (const Case& each : cases) {
        std::string trick;
        for (const Cards& play : each.plays)
            trick += "[" + cardNames(play) + "]";
        EXPECT_EQ(winningPlay(each.plays, kTrump), each.winner) << trick;
    }
}

TEST(RulesChoices, BuiltPlaysAreAlwaysLegal)
{
    // Every lead from a mixed pool, each hand followed by each preference.
    const Cards hand = {c(4, 3), c(4, 10), c(2, 5), c(1, 2), c(2, 7), c(8, 7), SJ, c(8, 13)};
    const std::vector<Cards> leads = {{c(4, kAce)}, {c(4, kAce), c(4, 12), c(4, 2)},
                                      {c(8, 2)},    {BJ},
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

} // namespace
} // namespace quorral::server::rules
