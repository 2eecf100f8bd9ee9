// The headless table played for a thousand seeded hands, every play checked
// again from the events alone: the seat whose turn it was, cards it held, a
// legal lead or follow, throws judged as the other hands allow, the trick's
// winner, and each card of the pack exactly once.

#include "match/headless_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rules/plays.h"
#include "rules/settlement.h"

namespace quorral::server::game {
namespace {

// One kitty pick-up as its taker saw it: the taker's seat and the cards picked up.
struct KittyGiven {
  int taker = 0;
  rules::Cards cards;
};

// Everything a hand told its players, in order.
struct HandEvents {
  std::array<rules::Cards, 4> dealt;
  std::vector<KittyGiven> kitties;
  std::optional<PlayStarted> started;
  std::vector<Played> plays;
  // Each seat's follow rules, as its own client learns them.
  std::array<rules::FollowerRules, 4> followers;
  std::optional<HandSettled> settled;
  // The first DealtCards of the hand, kept for its dealer and rank played.
  std::optional<DealtCards> firstDeal;
  HandSummary summary;
};

// Plays one hand and records its events. It tracks the last seat to name trump by a call, a
// counter or the kitty, along with that seat's suit. When play starts, that seat's follower rules
// get its own named suit.
HandEvents collect(HeadlessTable& table) {
  HandEvents events;
  std::optional<rules::Card> kittyTrumpCard;
  std::optional<int> lastNamed;
  std::array<rules::Suit, 4> ownCall{};
  const auto named = [&](int seat, rules::Suit suit) {
    lastNamed = seat;
    ownCall[static_cast<std::size_t>(seat)] = suit;
  };
  events.summary = table.playHand([&](const Outgoing& outgoing) {
    if (const auto* called = std::get_if<TrumpCalled>(&outgoing.event))
      named(called->caller, called->suit);
    if (const auto* countered = std::get_if<Countered>(&outgoing.event))
      named(countered->counterer, countered->suit);
    if (const auto* mode = std::get_if<KittyTrumpMode>(&outgoing.event)) {
      lastNamed = mode->taker;
      kittyTrumpCard = mode->shown;
    }
    if (const auto* dealt = std::get_if<DealtCards>(&outgoing.event)) {
      events.dealt[static_cast<std::size_t>(dealt->seat)] = dealt->cards;
      // Keeps the first deal only, and ignores the other seats' deals.
      events.firstDeal = events.firstDeal ? events.firstDeal : *dealt;
    } else if (const auto* kitty = std::get_if<KittyTaken>(&outgoing.event);
               kitty && !kitty->cards.empty()) {
      // Only the taker's copy of a pick-up has cards, so each pick-up is recorded once. The trump
      // card shown from the kitty goes into the follow rules of the first taker only.
      if (kittyTrumpCard && events.kitties.empty())
        events.followers[static_cast<std::size_t>(kitty->taker)].kittyTrumpCard = kittyTrumpCard;
      events.kitties.push_back({kitty->taker, kitty->cards});
    } else if (const auto* started = std::get_if<PlayStarted>(&outgoing.event)) {
      events.started = *started;
      if (lastNamed)
        events.followers[static_cast<std::size_t>(*lastNamed)].ownCallSuit =
            ownCall[static_cast<std::size_t>(*lastNamed)];
    } else if (const auto* played = std::get_if<Played>(&outgoing.event))
      events.plays.push_back(*played);
    else if (const auto* settled = std::get_if<HandSettled>(&outgoing.event))
      events.settled = *settled;
  });
  return events;
}

// Returns the first problem found, or an empty string.
std::string checkHand(const HandEvents& events) {
  if (!events.started || !events.settled) return "the hand did not start play or did not settle";
  const HandSettled& settled = *events.settled;
  const rules::TrumpContext& trump = events.started->trump;

  // The hands at the first lead: the deal, each kitty picked up, each
  // burial (shown by the next pick-up, the last one by the settlement).
  std::array<rules::Cards, 4> hands = events.dealt;
  // Each taker's hand gets its pick-up. What it buried is the next pick-up's cards, or the settled
  // kitty for the last taker, and must be six cards it held.
  for (std::size_t i = 0; i < events.kitties.size(); ++i) {
    rules::Cards& hand = hands[static_cast<std::size_t>(events.kitties[i].taker)];
    hand.insert(hand.end(), events.kitties[i].cards.begin(), events.kitties[i].cards.end());
    const rules::Cards& buried =
        i + 1 < events.kitties.size() ? events.kitties[i + 1].cards : settled.kitty;
    if (buried.size() != 6 || !rules::containsAll(hand, buried))
      return "a burial of cards the taker did not hold";
    hand = rules::without(hand, buried);
  }
  // After the burials every seat must hold 12 cards.
  for (const rules::Cards& hand : hands)
    if (hand.size() != 12)
      return "a hand of " + std::to_string(hand.size()) + " cards at the first lead";

  std::set<int> seen;
  for (const rules::Card& card : settled.kitty) seen.insert(card.id);
  int attackerPoints = 0;
  // The final kitty's cards and points count from the start, so the pack totals 100 points and
  // kDeckSize distinct cards by the end.
  int points = rules::pointsOf(settled.kitty);
  int turn = events.started->leader;
  int leader = turn;
  std::vector<rules::Cards> trick;
  for (const Played& played : events.plays) {
    const std::string at = "trick play by seat " + std::to_string(played.seat) + ": ";
    if (played.seat != turn) return at + "not its turn";
    rules::Cards& hand = hands[static_cast<std::size_t>(played.seat)];
    // A failed throw is checked against the cards attempted, while the played cards are only the
    // forced part.
    const rules::Cards& attempted =
        played.failedThrow ? played.failedThrow->attempted : played.cards;
    if (!rules::containsAll(hand, attempted)) return at + "cards not held";
    if (trick.empty()) {
      if (!rules::checkLead(attempted, trump).ok()) return at + "an illegal lead was accepted";
      std::vector<rules::Cards> others;
      for (int other = 0; other < 4; ++other)
        if (other != played.seat) others.push_back(hands[static_cast<std::size_t>(other)]);
      // Judges the throw again against the other three hands as they stand now. The event must
      // agree on failure and on the forced cards.
      const bool fails =
          rules::isThrow(attempted, trump) && rules::checkThrow(attempted, others, trump).failed;
      if (fails != played.failedThrow.has_value()) return at + "a throw judged wrongly";
      if (fails && played.cards != rules::checkThrow(attempted, others, trump).forced)
        return at + "the wrong unit forced";
    } else if (played.failedThrow ||
               !rules::checkFollow(trick.front(), played.cards, hand, trump,
                                   events.followers[static_cast<std::size_t>(played.seat)])
                    .ok()) {
      return at + "an illegal follow was accepted";
    }
    hand = rules::without(hand, played.cards);
    for (const rules::Card& card : played.cards)
      if (!seen.insert(card.id).second) return at + rules::cardName(card) + " played twice";
    trick.push_back(played.cards);
    if (trick.size() < 4) {
      // Within a trick the turn passes to the next seat, (seat + 1) % 4.
      turn = (played.seat + 1) % 4;
      if (played.next != turn || played.trickComplete) return at + "the wrong next seat";
      continue;
    }
    // winningPlay indexes the trick from the leader. For example, with leader 3 and index 2, seat
    // (3 + 2) % 4 = 1 wins.
    const int winner = (leader + static_cast<int>(rules::winningPlay(trick, trump))) % 4;
    if (!played.trickComplete || played.next != winner || played.winner != winner)
      return at + "the wrong winner";
    int trickPoints = 0;
    for (const rules::Cards& each : trick) trickPoints += rules::pointsOf(each);
    points += trickPoints;
    // Only tricks won off the dealer's team count as attacker points. The kitty is left out,
    // matching tablePoints.
    if (rules::teamOf(winner) != rules::teamOf(settled.dealer)) attackerPoints += trickPoints;
    turn = leader = winner;
    trick.clear();
  }
  for (const rules::Cards& hand : hands)
    if (!hand.empty()) return "cards left in a hand at the settlement";
  if (seen.size() != static_cast<std::size_t>(rules::kDeckSize))
    return std::to_string(seen.size()) + " distinct cards played and buried";
  if (points != 100) return std::to_string(points) + " points in the hand";
  if (attackerPoints != settled.tablePoints)
    return "the attackers' points are " + std::to_string(settled.tablePoints) + ", not " +
           std::to_string(attackerPoints);
  return {};
}

TEST(HeadlessTable, AThousandSeededHandsAreAllPlayedByTheRules) {
  int hands = 0;
  int games = 0;
  // Four seeds of 250 hands each make the thousand hands.
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    HeadlessTable table(DealSource::seeded(seed), computer::CallStyle::Judgement);
    bool gameJustWon = false;
    for (int i = 0; i < 250; ++i) {
      const HandEvents events = collect(table);
      const std::string problem = checkHand(events);
      ASSERT_EQ(problem, "") << "seed " << seed << " hand " << i + 1;
      // After a game the levels start again at 2; only the table's
      // first hand has no dealer until someone calls.
      ASSERT_TRUE(events.firstDeal);
      // Only the table's very first hand deals without a dealer. A hand right after a game win
      // plays rank 2 again.
      EXPECT_EQ(events.firstDeal->dealer.has_value(), i > 0);
      if (gameJustWon) EXPECT_EQ(events.firstDeal->rankPlayed, 2);
      gameJustWon = events.summary.gameWinner.has_value();
      if (gameJustWon) {
        EXPECT_EQ(events.summary.levelsAfter, (std::array<int, 2>{2, 2}));
      }
      ++hands;
    }
    // No action by a computer player was refused over all the hands.
    EXPECT_TRUE(table.match().computerRefusals().empty());
    games += table.match().gamesWon(0) + table.match().gamesWon(1);
  }
  EXPECT_EQ(hands, 1000);
  // Long enough for a team to go past A and the levels to start again.
  EXPECT_GT(games, 0) << "no game was won";
}

TEST(HeadlessTable, LinesNameTheHandAndTheLevels) {
  HeadlessTable table(DealSource::seeded(1), computer::CallStyle::Judgement);
  const HandSummary first = table.playHand();
  const std::string line = describe(first);
  // The line opens with the hand number and dealer, and holds the levels after the hand, as in
  // levels=3/2. The second hand is numbered 2.
  EXPECT_EQ(line.rfind("hand 1 dealer=", 0), 0u) << line;
  EXPECT_NE(line.find(" levels=" + std::to_string(first.levelsAfter[0]) + '/' +
                      std::to_string(first.levelsAfter[1])),
            std::string::npos)
      << line;
  EXPECT_EQ(describe(table.playHand()).rfind("hand 2 ", 0), 0u);
}

}  // namespace
}  // namespace quorral::server::game
