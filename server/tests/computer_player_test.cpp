/*
 * Runs ComputerPlayer through whole hands and through hand-built positions. playHand drives a
 * HandMachine with four players, each deciding only from a SeatView fed the events addressed to
 * its seat. It records refusals, drifted views, moves and the points seen on the table. The
 * ComputerChoices tests feed a SeatView by hand to pin single choices: taking or giving points,
 * calling a suit and burying cards. The last test runs a full Match of four computers on a virtual
 * clock until one game is won.
 */
#include "computer/computer_player.h"

#include <gtest/gtest.h>

#include <array>

#include "computer/seat_view.h"
#include "game/hand_machine.h"
#include "match/match.h"
#include "rules/declarations.h"

namespace quorral::server::computer {
namespace {

using game::HandMachine;

// Four computer players at one hand, each told only what its seat is sent.
// Returns the refusals; fills `points` with every trick's points and the
// kitty's so the caller can check the pack's 100 are all there.
struct HandRun {
  // Refusal reasons and view-drift messages; any entry fails the caller.
  std::vector<std::string> refusals;
  // Points of every played card plus the kitty shown at settlement; a whole hand must sum to 100.
  int tablePoints = 0;
  // Counts every applied action, refused ones included; the loop stops at 1000 so a hand that
  // never settles cannot hang the test.
  int moves = 0;
  // False when the loop gave up before the machine reached Settled.
  bool settled = false;
};

HandRun playHand(const game::HandSetup& setup) {
  HandRun run;
  HandMachine hand(setup);
  std::array<SeatView, 4> views{SeatView(0), SeatView(1), SeatView(2), SeatView(3)};
  const ComputerPlayer player;
  // Each event goes only to the views whose seat is in its `to` mask, while points are counted
  // once per event, not once per receiving seat.
  const auto deliver = [&](const HandMachine::Outcome& outcome) {
    for (const game::Outgoing& each : outcome.events) {
      for (int seat = 0; seat < 4; ++seat)
        if (each.to & game::onlySeat(seat)) views[static_cast<std::size_t>(seat)].see(each.event);
      if (const auto* played = std::get_if<game::Played>(&each.event))
        run.tablePoints += rules::pointsOf(played->cards);
      if (const auto* settled = std::get_if<game::HandSettled>(&each.event))
        run.tablePoints += rules::pointsOf(settled->kitty);
    }
  };
  // The deal events reach every view before any seat is asked to decide.
  deliver(hand.start(0));
  std::int64_t now = 0;
  while (hand.phase() != game::Phase::Settled && run.moves < 1000) {
    bool acted = false;
    for (int seat = 0; seat < 4; ++seat) {
      SeatView& view = views[static_cast<std::size_t>(seat)];
      // An empty decision means this seat makes no move now, and the loop asks the next seat.
      const std::optional<game::Action> action = player.decide(view);
      if (!action) continue;
      const HandMachine::Outcome outcome = hand.apply(seat, *action);
      ++run.moves;
      if (!outcome.accepted) {
        // The first refusal ends the run, since every later state would follow from a rejected
        // move.
        run.refusals.push_back(describe(*action) + ": " + outcome.reason);
        return run;
      }
      // The acting view records its own move first; then the outcome's events reach all views.
      view.noteOwn(*action);
      deliver(outcome);
      acted = true;
      // A seat's view of its own cards is the hand's, card for card.
      for (int each = 0; each < 4; ++each) {
        rules::Cards seen = views[static_cast<std::size_t>(each)].hand();
        rules::Cards held = hand.hand(each);
        // Counts cards in either list but not the other; any nonzero total means a view's hand
        // differs from the machine's.
        if (rules::without(seen, held).size() + rules::without(held, seen).size() != 0)
          run.refusals.push_back("view of seat " + std::to_string(each) + " drifted");
      }
    }
    // A full pass over all four seats with no action means only a deadline can move the hand on.
    if (!acted) {
      // Nobody has a move: only a clock can end the wait.
      if (hand.deadline() == 0) break;
      now = hand.deadline();
      deliver(hand.advance(now));
    }
  }
  run.settled = hand.phase() == game::Phase::Settled;
  return run;
}

TEST(ComputerPlayers, PlayWholeHandsWithEveryMoveAccepted) {
  // A fixed seed makes the same 300 deals on every run.
  game::DealSource deals = game::DealSource::seeded(20240611);
  for (int round = 0; round < 300; ++round) {
    game::HandSetup setup;
    setup.deck = deals.next();
    // First hands, and later ones at assorted levels and dealers.
    setup.firstHand = round % 3 == 0;
    setup.dealer = round % 4;
    // Levels fall between 2 and 14; round 5, for example, gives {2 + 5, 2 + 35 % 13} = {7, 11}.
    setup.teamLevels = {2 + round % 13, 2 + (round * 7) % 13};
    const HandRun run = playHand(setup);
    ASSERT_TRUE(run.refusals.empty()) << "deal " << round << ": " << run.refusals.front();
    ASSERT_TRUE(run.settled) << "deal " << round << " stalled after " << run.moves;
    EXPECT_EQ(run.tablePoints, 100) << "deal " << round;
  }
}

// A view fed by hand: what the computer player makes of particular tables.
class ComputerChoices : public testing::Test {
 protected:
  static rules::Card c(rules::Suit suit, int rank) { return rules::cardOf(suit, rank); }

  // Deals the given hand to the seat and starts play under the given trump, so decide() is asked
  // for a card.
  SeatView playingView(int seat, rules::Cards hand, rules::TrumpContext trump) {
    SeatView view(seat);
    view.see(game::DealtCards{seat, hand, 2, 2, trump.rankPlayed, 0});
    view.see(game::PlayStarted{0, trump});
    return view;
  }

  static std::vector<int> ids(const rules::Cards& cards) {
    std::vector<int> out;
    for (const rules::Card card : cards) out.push_back(card.id);
    return out;
  }

  ComputerPlayer player;
};

TEST_F(ComputerChoices, TakesPointsWhenItCanAndFollowsLowWhenItCannot) {
  const rules::TrumpContext trump{2, 1};
  // Seat 1 holds suit-4 ranks 3, 14 and 9 plus one suit-8 card. Seat 0 leads the suit-4 rank 13,
  // and the rank 14 is expected to beat it.
  SeatView view = playingView(1, {c(4, 3), c(4, 14), c(4, 9), c(8, 5)}, trump);
  view.see(game::Played{0, {c(4, 13)}, 1, false, std::nullopt, 0, std::nullopt, false, {}});
  const auto take = player.decide(view);
  ASSERT_TRUE(take);
  EXPECT_EQ(std::get<game::Play>(*take).cardIds, ids({c(4, 14)})) << "the A takes the K";

  // Here the lead is a rank 14 that seat 1 cannot beat, so it should throw its lowest card, rank
  // 3, and not the point-bearing 10.
  SeatView losing = playingView(1, {c(4, 3), c(4, 10), c(4, 9)}, trump);
  losing.see(game::Played{0, {c(4, 14)}, 1, false, std::nullopt, 0, std::nullopt, false, {}});
  const auto low = player.decide(losing);
  ASSERT_TRUE(low);
  EXPECT_EQ(std::get<game::Play>(*low).cardIds, ids({c(4, 3)})) << "keeps its 10";
}

TEST_F(ComputerChoices, GivesPointsToAPartnerWhoseTrickIsSafe) {
  const rules::TrumpContext trump{2, 1};
  // Seat 3 plays fourth, after its partner at seat 1 has the rank 14 on top. Nobody is left to
  // beat it, so seat 3 adds its 10.
  SeatView view = playingView(3, {c(4, 3), c(4, 10), c(8, 9)}, trump);
  view.see(game::Played{0, {c(4, 6)}, 1, false, std::nullopt, 0, std::nullopt, false, {}});
  view.see(game::Played{1, {c(4, 14)}, 2, false, std::nullopt, 0, std::nullopt, false, {}});
  view.see(game::Played{2, {c(4, 4)}, 3, false, std::nullopt, 0, std::nullopt, false, {}});
  const auto give = player.decide(view);
  ASSERT_TRUE(give);
  EXPECT_EQ(std::get<game::Play>(*give).cardIds, ids({c(4, 10)}));
}

TEST_F(ComputerChoices, CallsWithALongSuitAndBuriesCheapCards) {
  SeatView view(2);
  // Leaving out the two rank-2 cards, suit 4 has four cards and suit 8 one, the counts in the
  // expectation's message.
  const rules::Cards dealt = {c(4, 2), c(4, 5),  c(4, 9), c(4, 11), c(4, 12), c(8, 2),
                              c(8, 3), c(1, 13), c(1, 4), c(2, 6),  c(2, 7),  c(2, 8)};
  view.see(game::DealtCards{2, dealt, 2, 2, 2, 0});
  const auto call = player.decide(view);
  ASSERT_TRUE(call);
  EXPECT_EQ(std::get<game::Call>(*call).suit, 4) << "four of suit 4, one of suit 8";
  view.noteOwn(*call);
  view.see(game::TrumpCalled{2, 4, 2, 0});
  // Once its call is announced, the caller's next move is showing the deal.
  EXPECT_TRUE(std::holds_alternative<game::DealShown>(*player.decide(view)));

  const rules::Cards kitty = {c(1, 3), c(2, 10), c(2, 3), c(8, 4), c(1, 6), c(2, 4)};
  view.see(game::KittyTaken{2, kitty, 0});
  // After the six kitty cards are taken, the bury must name exactly six cards, none trump under
  // {2, 4} and none worth points.
  const auto bury = player.decide(view);
  ASSERT_TRUE(bury);
  const std::vector<int> buried = std::get<game::Bury>(*bury).cardIds;
  ASSERT_EQ(buried.size(), 6u);
  for (const int id : buried) {
    const rules::Card card = rules::cardFromId(id);
    EXPECT_FALSE(rules::isTrump(card, {2, 4})) << rules::cardName(card);
    EXPECT_EQ(rules::cardPoints(card), 0) << rules::cardName(card);
  }
}

// A table of four computers plays a Match 100 time units per step, each computer's move paced by a
// 700 delay.
TEST(ComputerTable, FourComputerPlayersPlayGamesOnAVirtualClock) {
  table::GameTable table;
  table.fillWithComputers();
  game::MatchOptions options;
  options.computerDelayMs = 700;
  game::Match match(table, game::DealSource::seeded(7), options);

  std::int64_t now = 0;
  int lastSettled = 0;
  int plays = 0;
  // Stops at the first finished game, with 400 settled hands as a guard.
  while (match.gamesWon(0) + match.gamesWon(1) == 0 && match.handsSettled() < 400) {
    if (!match.handRunning()) {
      ASSERT_TRUE(table.allReady()) << "computer players are ready at once";
      // Computers are ready at once, so each new hand deals at once, one batch per seat.
      const auto dealt = match.startHandIfReady(now);
      ASSERT_EQ(dealt.size(), 4u);
    }
    now += 100;
    for (const game::Outgoing& each : match.advance(now))
      plays += std::holds_alternative<game::Played>(each.event) ? 1 : 0;
    ASSERT_TRUE(match.computerRefusals().empty()) << match.computerRefusals().front();
    // After each newly settled hand, the table's dealer must already be the one that hand's result
    // names.
    if (match.handsSettled() != lastSettled) {
      lastSettled = match.handsSettled();
      const auto& result = match.hand()->result();
      ASSERT_TRUE(result);
      EXPECT_EQ(table.dealer(), result->nextDealer);
    }
  }
  EXPECT_EQ(match.gamesWon(0) + match.gamesWon(1), 1) << "a game is played to its end";
  EXPECT_EQ(table.levels(), (std::array<int, 2>{2, 2})) << "levels start again after a game";
  // Paced, not instant: each play waits its delay after the one before.
  EXPECT_GE(now, static_cast<std::int64_t>(plays) * options.computerDelayMs);
}

}  // namespace
}  // namespace quorral::server::computer
