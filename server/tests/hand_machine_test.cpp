/*
 * Drives one HandMachine through a hand's steps: dealing, answering calls, burying the kitty,
 * countering, playing tricks and settling. start deals the cards. apply takes one seat's action
 * and returns an Outcome that is refused (with a reason), taken without effect (with an ignored
 * note), or taken with events addressed to sets of seats. advance moves the clock and lets any
 * expired deadline act. The helpers script decks, pick events of one type out of an Outcome, and
 * play a hand out with the cheapest legal cards.
 */
#include "game/hand_machine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "rules/choices.h"
#include "rules/settlement.h"

namespace quorral::server::game {
namespace {

using rules::Card;
using rules::Cards;

// Shorthand for a card of a given suit and rank, built through rules::cardOf.
Card c(rules::Suit suit, int rank) {
  return rules::cardOf(suit, rank);
}

// Card ids in order, the form that Bury and Play take.
std::vector<int> ids(const Cards& cards) {
  std::vector<int> out;
  for (const Card card : cards) out.push_back(card.id);
  return out;
}

// A deck from the cards a test cares about; the rest of the pack fills the
// seats that still have room (in id order, skipping `keepOut`'s seats for
// the cards named there) and then the kitty.
Deck scriptDeck(std::array<Cards, 4> hands, Cards kitty, std::vector<int> noFillerFor = {},
                rules::Suit fillerSuitToAvoid = rules::kNoSuit) {
  // Marks every scripted card so the filler loop below never deals one of them a second time.
  std::vector<bool> used(rules::kDeckSize, false);
  for (const Cards& hand : hands)
    for (const Card card : hand) used[card.id] = true;
  for (const Card card : kitty) used[card.id] = true;
  for (int id = 0; id < rules::kDeckSize; ++id) {
    if (used[static_cast<std::size_t>(id)]) continue;
    const Card card = rules::cardFromId(id);
    bool placed = false;
    for (int seat = 0; seat < 4 && !placed; ++seat) {
      // Filler cards of rank 2 are never held back, even from seats in noFillerFor. With
      // noFillerFor left empty, nothing is held back.
      const bool avoid =
          std::find(noFillerFor.begin(), noFillerFor.end(), seat) != noFillerFor.end() &&
          card.suit == fillerSuitToAvoid && card.rank != 2;
      if (!avoid && hands[static_cast<std::size_t>(seat)].size() < kHandSize) {
        hands[static_cast<std::size_t>(seat)].push_back(card);
        placed = true;
      }
    }
    // A card that no seat can take, because every seat is full or avoids it, goes to the kitty
    // after the scripted kitty cards.
    if (!placed) kitty.push_back(card);
  }
  Deck deck{};
  // Hands are dealt in turn: deck position i goes to seat i % 4 as that seat's (i / 4)-th card.
  // For example, deck[5] is seat 1's second card. The kitty fills the positions from 48 on.
  for (int i = 0; i < 48; ++i)
    deck[static_cast<std::size_t>(i)] =
        hands[static_cast<std::size_t>(i % 4)][static_cast<std::size_t>(i / 4)].id;
  for (int i = 0; i < kKittySize; ++i)
    deck[static_cast<std::size_t>(48 + i)] = kitty.at(static_cast<std::size_t>(i)).id;
  return deck;
}

// Every event of type E in the outcome, paired with the seats it was addressed to, in the order
// emitted.
template <class E>
std::vector<std::pair<SeatSet, E>> eventsOf(const HandMachine::Outcome& outcome) {
  std::vector<std::pair<SeatSet, E>> found;
  for (const Outgoing& each : outcome.events)
    if (const auto* event = std::get_if<E>(&each.event)) found.emplace_back(each.to, *event);
  return found;
}

// A refusal changes nothing and sends nothing, and its reason must contain the given text.
void expectRefused(HandMachine& hand, int seat, const Action& action, std::string_view reason) {
  const HandMachine::Outcome outcome = hand.apply(seat, action);
  EXPECT_FALSE(outcome.accepted) << describe(action);
  EXPECT_TRUE(outcome.events.empty());
  EXPECT_NE(outcome.reason.find(reason), std::string::npos)
      << describe(action) << ": " << outcome.reason;
}

// Taken, but without effect: an answer to a step the hand has left behind.
void expectIgnored(HandMachine& hand, int seat, const Action& action, std::string_view why) {
  // Accepted, yet it produces no events; the ignored note says why.
  const HandMachine::Outcome outcome = hand.apply(seat, action);
  EXPECT_TRUE(outcome.accepted) << describe(action) << ": " << outcome.reason;
  EXPECT_TRUE(outcome.events.empty()) << describe(action);
  EXPECT_NE(outcome.ignored.find(why), std::string::npos)
      << describe(action) << ": " << outcome.ignored;
}

// All four seats report the deal shown; after the fourth report the hand leaves Dealing for
// Answering.
void showDeal(HandMachine& hand) {
  for (int seat = 0; seat < 4; ++seat) ASSERT_TRUE(hand.apply(seat, DealShown{}).accepted);
}

// The seat to play's cheapest legal cards.
Play cheapestMove(const HandMachine& hand) {
  const rules::Cards& cards = hand.hand(hand.turn());
  const rules::TrumpContext& trump = hand.trump();
  // With an empty trick the seat leads. Otherwise it follows the trick's first play under its own
  // follower rules.
  if (hand.trick().empty()) return Play{ids(rules::cheapestLead(cards, trump))};
  return Play{ids(rules::buildFollow(cards, hand.trick().front(), trump, rules::cheapest(trump),
                                     rules::cheapest(trump), hand.followerRules(hand.turn())))};
}

// Plays cheapest moves until the phase leaves Playing. The last outcome is returned because it
// carries HandSettled. A refused move stops the loop so it cannot spin forever.
HandMachine::Outcome playOut(HandMachine& hand) {
  HandMachine::Outcome last;
  while (hand.phase() == Phase::Playing) {
    last = hand.apply(hand.turn(), cheapestMove(hand));
    if (!last.accepted) {
      ADD_FAILURE() << last.reason;
      break;
    }
  }
  return last;
}

TEST(HandMachine, FirstHandCallerDealsTakesTheKittyAndLeads) {
  // Seats 2 and 3 each hold a 2, the rank played, so only they can call. The kitty is six cards of
  // suit 1.
  const Deck deck = scriptDeck({Cards{}, Cards{}, Cards{c(4, 2)}, Cards{c(8, 2)}},
                               {c(1, 3), c(1, 4), c(1, 6), c(1, 7), c(1, 8), c(1, 9)});
  // A first hand at levels 2 and 2 with default timings. Until someone calls, the deals report no
  // dealer.
  HandMachine hand({deck, true, 0, {2, 2}, {}});
  const HandMachine::Outcome dealt = hand.start(1000);
  const auto deals = eventsOf<DealtCards>(dealt);
  ASSERT_EQ(deals.size(), 4u);
  for (const auto& [to, deal] : deals) {
    EXPECT_EQ(to, onlySeat(deal.seat)) << "each hand goes to its own seat only";
    EXPECT_EQ(deal.cards, handOf(deck, deal.seat));
    EXPECT_EQ(deal.rankPlayed, 2);
    EXPECT_EQ(deal.dealer, std::nullopt);
  }

  expectRefused(hand, 1, Call{4}, "no card of the rank played");
  expectRefused(hand, 1, Pass{}, "only calls");
  const auto called = eventsOf<TrumpCalled>(hand.apply(2, Call{4}));
  ASSERT_EQ(called.size(), 1u);
  EXPECT_EQ(called[0].first, kEveryone);
  EXPECT_EQ(called[0].second.caller, 2);
  EXPECT_EQ(called[0].second.dealer, 2) << "the first caller deals the first hand";
  EXPECT_EQ(hand.trump(), (rules::TrumpContext{2, 4}));
  // Seat 3's call comes after seat 2's call stood, so it is taken without effect instead of
  // refused: it may simply have crossed the first call on the wire.
  expectIgnored(hand, 3, Call{8}, "a call stood already");

  // The first three deal-shown reports send nothing. The fourth closes dealing and opens the
  // answer round, whose clock starts at the current time, 1000.
  for (int seat = 0; seat < 3; ++seat) EXPECT_TRUE(hand.apply(seat, DealShown{}).events.empty());
  expectRefused(hand, 0, DealShown{}, "already");
  const auto over = eventsOf<CallingOver>(hand.apply(3, DealShown{}));
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(over[0].second.deadlineMs, 1000 + HandTimings{}.answerMs);

  // The caller's own pass has no effect, and since nobody counters in a first hand, only the three
  // other seats' passes matter.
  expectIgnored(hand, 2, Pass{}, "own");
  expectRefused(hand, 0, Counter{rules::kNoSuit}, "nobody counters in a first hand");
  EXPECT_TRUE(hand.apply(0, Pass{}).accepted);
  EXPECT_TRUE(hand.apply(0, Pass{}).events.empty()) << "a second pass changes nothing";
  EXPECT_TRUE(hand.apply(1, Pass{}).accepted);
  // Seat 3 is the last of the non-callers to pass, which hands the kitty to the caller. Two events
  // go out: one with the cards to the taker and one with no cards to the rest. The taker then
  // holds 12 + 6 = 18 cards.
  const HandMachine::Outcome kitty = hand.apply(3, Pass{});
  const auto taken = eventsOf<KittyTaken>(kitty);
  ASSERT_EQ(taken.size(), 2u);
  for (const auto& [to, event] : taken) {
    EXPECT_EQ(event.taker, 2);
    EXPECT_EQ(event.cards, to == onlySeat(2) ? kittyOf(deck) : Cards{})
        << "only the taker sees the kitty";
  }
  EXPECT_EQ(hand.hand(2).size(), 18u);

  const Cards held = hand.hand(2);
  // Takes the caller's first six held cards as the burial. The refusals below cover the wrong
  // seat, five cards, a repeated id, another seat's card, an id outside the pack, and a play
  // before burying.
  std::vector<int> burial = ids(Cards(held.begin(), held.begin() + 6));
  expectRefused(hand, 0, Bury{burial}, "only the kitty holder");
  expectRefused(hand, 2, Bury{std::vector<int>(burial.begin(), burial.begin() + 5)}, "exactly 6");
  std::vector<int> twice = burial;
  twice[5] = twice[0];
  expectRefused(hand, 2, Bury{twice}, "named twice");
  std::vector<int> foreign = burial;
  foreign[0] = hand.hand(0).front().id;
  expectRefused(hand, 2, Bury{foreign}, "not in hand");
  expectRefused(hand, 2, Bury{{99, 1, 2, 3, 4, 5}}, "no card has id 99");
  expectRefused(hand, 2, Play{{burial[0]}}, "buried");

  expectIgnored(hand, 1, Pass{}, "the kitty is being buried");
  // In a first hand the burial announces the counter turn and starts play in the same outcome. The
  // caller leads and is back to 12 cards.
  const HandMachine::Outcome buried = hand.apply(2, Bury{burial});
  ASSERT_EQ(eventsOf<CounterTurn>(buried).size(), 1u);
  const auto started = eventsOf<PlayStarted>(buried);
  ASSERT_EQ(started.size(), 1u) << "no countering in a first hand";
  EXPECT_EQ(started[0].second.leader, 2);
  EXPECT_EQ(started[0].second.trump, (rules::TrumpContext{2, 4}));
  EXPECT_EQ(hand.hand(2).size(), 12u);
  // Each client passes the counter turn of a first hand at once, the holder's too.
  for (int seat = 0; seat < 4; ++seat) expectIgnored(hand, seat, Pass{}, "cards are being played");
  expectRefused(hand, 1, Counter{4}, "cards are being played");
}

// A call in a first hand's answer round settles it: nobody counters in a first hand, so
// the caller takes the kitty at once.
TEST(HandMachine, FirstHandCallInTheAnswerRoundEndsIt) {
  // Seat 1 holds the 2 of suit 2 but first stays silent; seat 0 has already passed when seat 1
  // calls.
  const Deck deck = scriptDeck({Cards{}, Cards{c(2, 2)}, Cards{}, Cards{c(8, 2)}},
                               {c(1, 3), c(1, 4), c(1, 6), c(1, 7), c(1, 8), c(1, 9)});
  HandMachine hand({deck, true, 0, {2, 2}, {}});
  hand.start(0);
  showDeal(hand);
  EXPECT_TRUE(hand.apply(0, Pass{}).accepted);
  const HandMachine::Outcome called = hand.apply(1, Call{2});
  ASSERT_EQ(eventsOf<TrumpCalled>(called).size(), 1u);
  ASSERT_EQ(eventsOf<KittyTaken>(called).size(), 2u);
  EXPECT_EQ(hand.kittyHolder(), 1);
  EXPECT_EQ(hand.dealer(), 1);
  // Another person pressed their call at the same moment: it crossed the kitty.
  expectIgnored(hand, 3, Call{8}, "a call stood already");
}

// A client that never reports the deal shown holds nobody up for longer than the
// deal clock: the answer round opens for everyone, and its clock closes it.
TEST(HandMachine, DealClockOpensTheAnswerRoundWithoutASilentSeat) {
  // Only seat 1 can call, and seat 3 never reports the deal shown.
  const Deck deck = scriptDeck({Cards{}, Cards{c(2, 2)}, Cards{}, Cards{}},
                               {c(1, 3), c(1, 4), c(1, 6), c(1, 7), c(1, 8), c(1, 9)});
  HandMachine hand({deck, true, 0, {2, 2}, {}});
  hand.start(1000);
  const std::int64_t dealEnds = 1000 + HandTimings{}.dealMs;
  EXPECT_EQ(hand.deadline(), dealEnds);
  for (const int seat : {0, 1, 2}) ASSERT_TRUE(hand.apply(seat, DealShown{}).events.empty());
  // One millisecond before the deal clock ends nothing happens and the hand is still dealing.
  EXPECT_TRUE(hand.advance(dealEnds - 1).events.empty());
  EXPECT_EQ(hand.phase(), Phase::Dealing);

  const auto over = eventsOf<CallingOver>(hand.advance(dealEnds));
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(over[0].first, kEveryone);
  EXPECT_EQ(over[0].second.deadlineMs, dealEnds + HandTimings{}.answerMs);
  EXPECT_EQ(hand.phase(), Phase::Answering);
  // The late report changes nothing; the silent seat's answer round closes by its clock.
  expectIgnored(hand, 3, DealShown{}, "went on past the deal");
  // Three passes do not close the answer round, because seat 3 has not answered; only the round's
  // clock closes it.
  for (const int seat : {0, 1, 2}) ASSERT_TRUE(hand.apply(seat, Pass{}).accepted);
  EXPECT_EQ(hand.phase(), Phase::Answering);
  EXPECT_EQ(eventsOf<KittyTaken>(hand.advance(hand.deadline())).size(), 2u);
}

// A client being brought up to date gets the whole deal clock once it can see the table.
TEST(HandMachine, HeldDealClockGivesItsWholeTime) {
  const Deck deck = scriptDeck({}, {c(1, 3), c(1, 4), c(1, 6), c(1, 7), c(1, 8), c(1, 9)});
  HandMachine hand({deck, true, 0, {2, 2}, {}});
  hand.start(0);
  // holdClock restarts the deal clock from 10'000, so calling ends at 10'000 + dealMs and not at
  // dealMs.
  hand.holdClock(10'000);
  EXPECT_TRUE(hand.advance(10'000 + HandTimings{}.dealMs - 1).events.empty());
  EXPECT_EQ(eventsOf<CallingOver>(hand.advance(10'000 + HandTimings{}.dealMs)).size(), 1u);
}

TEST(HandMachine, WithoutACallTheKittyNamesTrumpAndClocksDecide) {
  // Nobody holds a 2 of a suit they would call with: all pass or stay
  // silent, and the fourth kitty card (id 46, suit 8) rules.
  const Card shown = c(8, 9);
  ASSERT_EQ(shown.id, 46);
  // The shown card is the kitty's fourth card. Its id picks the taker: 46 % 4 = 2, who also
  // becomes the dealer.
  const Deck deck = scriptDeck({}, {c(1, 3), c(1, 4), c(1, 6), shown, c(1, 8), c(1, 9)});
  HandMachine hand({deck, true, 0, {2, 2}, {}});
  hand.start(0);
  showDeal(hand);
  // The answer round started at 0 with the deal shown, so it expires exactly at answerMs.
  EXPECT_TRUE(hand.advance(HandTimings{}.answerMs - 1).events.empty());

  const HandMachine::Outcome timedOut = hand.advance(HandTimings{}.answerMs);
  const auto mode = eventsOf<KittyTrumpMode>(timedOut);
  ASSERT_EQ(mode.size(), 1u);
  EXPECT_EQ(mode[0].second.suit, 8);
  EXPECT_EQ(mode[0].second.shown, shown);
  EXPECT_EQ(mode[0].second.taker, 46 % 4) << "the shown card draws the first dealer";
  EXPECT_EQ(hand.dealer(), 2);
  EXPECT_EQ(hand.trump().trumpSuit, 8);

  // The kitty clock buries for a taker who does not.
  const HandMachine::Outcome autoBuried = hand.advance(hand.deadline());
  EXPECT_EQ(eventsOf<PlayStarted>(autoBuried).size(), 1u);
  EXPECT_EQ(hand.hand(2).size(), 12u);
}

TEST(HandMachine, CountersChangeTrumpAndPassTheKitty) {
  // Rank played 3 (team 1 deals, at level 3); seat 1 calls suit 4 for its
  // partner, the dealer at seat 3.
  const Deck deck = scriptDeck({Cards{c(1, 3)}, Cards{c(4, 3), c(0, rules::kBigJoker)},
                                Cards{c(2, 3), c(0, rules::kSmallJoker), c(8, 3)}, Cards{}},
                               {c(1, 4), c(1, 5), c(1, 6), c(1, 7), c(1, 8), c(1, 9)});
  // A later hand with seat 3 dealing and levels 5 and 3. The rank played is the dealing team's
  // level, 3, and each seat is told its own team's level and the other team's.
  HandMachine hand({deck, false, 3, {5, 3}, {}});
  const auto deals = eventsOf<DealtCards>(hand.start(0));
  EXPECT_EQ(deals[0].second.rankPlayed, 3);
  EXPECT_EQ(deals[1].second.ownLevel, 3);
  EXPECT_EQ(deals[1].second.otherLevel, 5);
  EXPECT_EQ(deals[1].second.dealer, std::optional<int>(3));

  // A later hand's call leaves the dealer in place, so the kitty goes to seat 3.
  ASSERT_TRUE(hand.apply(1, Call{4}).accepted);
  EXPECT_EQ(hand.dealer(), 3) << "only a first hand's caller becomes the dealer";
  showDeal(hand);
  for (const int seat : {0, 2, 3}) ASSERT_TRUE(hand.apply(seat, Pass{}).accepted);
  ASSERT_EQ(hand.kittyHolder(), 3);
  const Cards dealerCards = hand.hand(3);
  const HandMachine::Outcome turn =
      hand.apply(3, Bury{ids(Cards(dealerCards.begin(), dealerCards.begin() + 6))});
  ASSERT_EQ(eventsOf<CounterTurn>(turn).size(), 1u);
  EXPECT_TRUE(eventsOf<PlayStarted>(turn).empty());
  EXPECT_EQ(hand.phase(), Phase::Countering);

  // The kitty holder may not counter, seat 0 holds no counter pair, and suit 4 is already trump.
  // Seat 2 counters with suit 2, which becomes trump, and receives the dealer's six buried cards
  // as its kitty.
  expectRefused(hand, 3, Counter{2}, "kitty holder");
  expectRefused(hand, 0, Counter{1}, "no counter pair");
  expectRefused(hand, 1, Counter{4}, "trump suit already");
  const HandMachine::Outcome countered = hand.apply(2, Counter{2});
  const auto shownCounter = eventsOf<Countered>(countered);
  ASSERT_EQ(shownCounter.size(), 1u);
  EXPECT_EQ(shownCounter[0].second.counterer, 2);
  EXPECT_EQ(shownCounter[0].second.counters, 1);
  EXPECT_EQ(hand.trump(), (rules::TrumpContext{3, 2}));
  const auto kitty = eventsOf<KittyTaken>(countered);
  ASSERT_EQ(kitty.size(), 2u);
  EXPECT_EQ(kitty[0].second.taker, 2);
  EXPECT_EQ(kitty[0].second.cards, Cards(dealerCards.begin(), dealerCards.begin() + 6))
      << "the counterer gets the buried cards";

  const Cards counterCards = hand.hand(2);
  // After seat 2 buries, trump is suit 2, so seat 1's suit 4 is a counter again. Seat 2 may not
  // show suit 2 a second time.
  ASSERT_TRUE(
      hand.apply(2, Bury{ids(Cards(counterCards.begin() + 3, counterCards.begin() + 9))}).accepted);
  ASSERT_TRUE(hand.apply(1, Counter{4}).accepted) << "the trump suit has changed";
  EXPECT_EQ(hand.kittyHolder(), 1);
  const Cards callerCards = hand.hand(1);
  ASSERT_TRUE(
      hand.apply(1, Bury{ids(Cards(callerCards.begin() + 2, callerCards.begin() + 8))}).accepted);
  expectRefused(hand, 2, Counter{2}, "shown already");
  // The three seats other than the kitty holder pass, and play starts with the last kitty holder,
  // seat 1, leading under suit 4. The settlement reports both counters.
  ASSERT_TRUE(hand.apply(0, Pass{}).accepted);
  ASSERT_TRUE(hand.apply(2, Pass{}).accepted);
  const auto started = eventsOf<PlayStarted>(hand.apply(3, Pass{}));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].second.leader, 1);
  EXPECT_EQ(started[0].second.trump, (rules::TrumpContext{3, 4}));

  const auto settled = eventsOf<HandSettled>(playOut(hand));
  ASSERT_EQ(settled.size(), 1u);
  EXPECT_EQ(settled[0].second.counters, 2);
}

// A later hand as its clients answer it: every seat answers each new declaration of the
// answer round (its clock starting again), the declarer's own pass is taken without
// effect, a seat that passed may still counter while its round is open, and passes that
// cross a step's end on the wire change nothing.
TEST(HandMachine, LaterHandAnswersFollowEachDeclaration) {
  const Deck deck = scriptDeck({Cards{c(1, 3)}, Cards{c(4, 3), c(0, rules::kBigJoker)},
                                Cards{c(2, 3), c(0, rules::kSmallJoker)}, Cards{}},
                               {c(1, 4), c(1, 5), c(1, 6), c(1, 7), c(1, 8), c(1, 9)});
  HandMachine hand({deck, false, 3, {5, 3}, {}});
  hand.start(0);
  showDeal(hand);
  ASSERT_TRUE(hand.apply(1, Pass{}).accepted);
  ASSERT_TRUE(hand.apply(2, Pass{}).accepted);
  // The clock advances to 5'000 before the call, so the call's fresh answer clock ends at 5'000 +
  // answerMs.
  hand.advance(5'000);
  ASSERT_EQ(eventsOf<TrumpCalled>(hand.apply(0, Call{1})).size(), 1u);
  EXPECT_EQ(hand.deadline(), 5'000 + HandTimings{}.answerMs) << "a whole clock to answer it";
  expectIgnored(hand, 0, Pass{}, "own");
  ASSERT_TRUE(hand.apply(3, Pass{}).accepted);
  // Passes given before the call do not answer it. Seats 1 and 2 must answer again, and seat 2
  // does so with a counter.
  EXPECT_EQ(hand.phase(), Phase::Answering) << "seats 1 and 2 passed before the call";
  ASSERT_EQ(eventsOf<Countered>(hand.apply(2, Counter{2})).size(), 1u);
  for (const int seat : {1, 3}) ASSERT_TRUE(hand.apply(seat, Pass{}).accepted);
  EXPECT_EQ(hand.phase(), Phase::Answering) << "the countered caller answers too";
  // The caller also has to answer the counter before the kitty goes to the dealer, seat 3.
  ASSERT_TRUE(hand.apply(0, Pass{}).accepted);
  ASSERT_EQ(hand.phase(), Phase::Kitty);
  ASSERT_EQ(hand.kittyHolder(), 3);

  expectIgnored(hand, 0, Pass{}, "the kitty is being buried");
  const Cards dealerCards = hand.hand(3);
  hand.apply(3, Bury{ids(Cards(dealerCards.begin(), dealerCards.begin() + 6))});
  ASSERT_EQ(hand.phase(), Phase::Countering);
  // In the counter round, the kitty holder's pass has no effect. Seat 1's earlier pass does not
  // stop its later counter.
  expectIgnored(hand, 3, Pass{}, "the kitty holder does not counter");
  ASSERT_TRUE(hand.apply(1, Pass{}).accepted);
  ASSERT_TRUE(hand.apply(1, Counter{4}).accepted) << "a pass does not close the seat's round";
  ASSERT_EQ(hand.kittyHolder(), 1);
  expectIgnored(hand, 2, Pass{}, "the kitty is being buried");
  const Cards counterCards = hand.hand(1);
  hand.apply(1, Bury{ids(Cards(counterCards.begin() + 2, counterCards.begin() + 8))});
  // Once seat 1 has buried, the three other seats' passes end countering and play begins.
  for (const int seat : {0, 2, 3}) ASSERT_TRUE(hand.apply(seat, Pass{}).accepted);
  ASSERT_EQ(hand.phase(), Phase::Playing);
  expectIgnored(hand, 1, Pass{}, "cards are being played");
  expectRefused(hand, 2, Call{2}, "cards are being played");
  EXPECT_EQ(eventsOf<HandSettled>(playOut(hand)).front().second.counters, 2);
}

TEST(HandMachine, TricksThrowsAndTheSettlement) {
  // Seat 0 calls suit 1 and throws A and 3 of suit 8; seat 1 holds the rest
  // of that suit, so the 3 is forced and the A goes back.
  const Cards kitty = {c(4, 3), c(4, 4), c(4, 6), c(4, 7), c(4, 8), c(4, 9)};
  // Seat 1 gets the 10 of suit 4 and ranks 4 to 13 of suit 8. The filler keeps other suit-8 cards
  // (other than rank 2) away from seats 0, 2 and 3, so seat 1 holds all of suit 8 that seat 0
  // lacks.
  Cards seat1 = {c(4, 10)};
  for (int rank = 4; rank <= 13; ++rank) seat1.push_back(c(8, rank));
  const Deck deck =
      scriptDeck({Cards{c(1, 2), c(8, 14), c(8, 3)}, seat1, Cards{c(1, 5)}, Cards{c(1, 14)}}, kitty,
                 {0, 2, 3}, 8);
  HandMachine hand({deck, true, 0, {2, 2}, {}});
  hand.start(0);
  ASSERT_TRUE(hand.apply(0, Call{1}).accepted);
  showDeal(hand);
  for (const int seat : {1, 2, 3}) ASSERT_TRUE(hand.apply(seat, Pass{}).accepted);
  ASSERT_TRUE(hand.apply(0, Bury{ids(kitty)}).accepted);

  expectRefused(hand, 1, Play{{c(8, 4).id}}, "not this seat's turn");
  expectRefused(hand, 0, Play{{c(8, 14).id, c(1, 2).id}}, "one suit");
  // The throw of A and 3 fails. Only the forced 3 is played, the A returns to seat 0's hand, and
  // seat 1 plays next.
  const auto thrown = eventsOf<Played>(hand.apply(0, Play{{c(8, 14).id, c(8, 3).id}}));
  ASSERT_EQ(thrown.size(), 1u);
  const Played& failed = thrown[0].second;
  EXPECT_EQ(failed.cards, Cards{c(8, 3)});
  ASSERT_TRUE(failed.failedThrow);
  EXPECT_EQ(failed.failedThrow->returned, Cards{c(8, 14)});
  EXPECT_EQ(failed.next, 1);
  EXPECT_TRUE(std::find(hand.hand(0).begin(), hand.hand(0).end(), c(8, 14)) != hand.hand(0).end());

  expectRefused(hand, 1, Play{{c(4, 10).id}}, "follow suit");
  expectRefused(hand, 1, Play{{c(8, 13).id, c(8, 12).id}}, "as many as the lead");
  expectRefused(hand, 1, Play{{c(8, 13).id, c(8, 13).id}}, "named twice");
  expectRefused(hand, 1, Play{{60}}, "no card has id 60");
  expectRefused(hand, 1, Play{{c(1, 2).id}}, "not in hand");
  ASSERT_TRUE(hand.apply(1, Play{{c(8, 13).id}}).accepted);
  ASSERT_TRUE(hand.apply(2, Play{{c(1, 5).id}}).accepted);
  // Seat 3's A of trump suit 1 beats seat 2's 5. Seat 3 is not on the dealer's team, so the
  // trick's 15 points go to the attackers.
  const auto complete = eventsOf<Played>(hand.apply(3, Play{{c(1, 14).id}}));
  ASSERT_EQ(complete.size(), 1u);
  EXPECT_TRUE(complete[0].second.trickComplete);
  EXPECT_EQ(complete[0].second.winner, 3) << "the higher trump";
  EXPECT_EQ(complete[0].second.next, 3);
  EXPECT_EQ(complete[0].second.pointsToAttackers, 15);
  EXPECT_EQ(hand.turn(), 3);

  // The rest, then the settlement agrees with the tricks.
  int attackerTricks = 15;
  int lastLeadSize = 0;
  int lastWinner = 0;
  HandMachine::Outcome outcome;
  while (hand.phase() == Phase::Playing) {
    outcome = hand.apply(hand.turn(), cheapestMove(hand));
    ASSERT_TRUE(outcome.accepted) << outcome.reason;
    for (const auto& [to, played] : eventsOf<Played>(outcome)) {
      attackerTricks += played.pointsToAttackers;
      if (played.trickComplete) lastWinner = *played.winner;
      // In the final trick, every play has as many cards as the lead, so the last play's size is
      // the last lead's size.
      lastLeadSize = static_cast<int>(played.cards.size());
    }
  }
  const auto settled = eventsOf<HandSettled>(outcome);
  ASSERT_EQ(settled.size(), 1u);
  const HandSettled& result = settled[0].second;
  EXPECT_EQ(result.kittyPoints, 0);
  EXPECT_EQ(result.kitty, kitty);
  // The kitty multiplier is 0 unless an odd, attacking seat wins the last trick. It is then 2
  // after a single-card lead and 4 after a longer one.
  EXPECT_EQ(result.kittyMultiplier, lastWinner % 2 == 1 ? (lastLeadSize == 1 ? 2 : 4) : 0);
  EXPECT_EQ(result.attackerPoints, attackerTricks);
  const rules::HandScore score = rules::scoreHand(attackerTricks);
  EXPECT_EQ(result.dealerTeamHolds, score.dealerTeamHolds);
  EXPECT_EQ(result.levels, score.levels);
  // The next dealer follows from dealer 0 and whether the dealer's team held.
  EXPECT_EQ(result.nextDealer, rules::nextDealer(0, score.dealerTeamHolds));
  EXPECT_EQ(hand.phase(), Phase::Settled);
  // After the settlement, every action is refused because no hand is in play.
  expectRefused(hand, 0, Play{{0}}, "no hand");
}

TEST(HandMachine, PlayClockPlaysForTheSeatWhenSet) {
  HandTimings timings;
  // With a play clock set, the deadline after the burial at time 0 is 5000.
  timings.playMs = 5000;
  const Deck deck = scriptDeck({Cards{c(1, 2)}, Cards{}, Cards{}, Cards{}},
                               {c(4, 3), c(4, 4), c(4, 6), c(4, 7), c(4, 8), c(4, 9)});
  HandMachine hand({deck, true, 0, {2, 2}, timings});
  hand.start(0);
  hand.apply(0, Call{1});
  showDeal(hand);
  for (const int seat : {1, 2, 3}) hand.apply(seat, Pass{});
  const Cards held = hand.hand(0);
  ASSERT_TRUE(hand.apply(0, Bury{ids(Cards(held.begin(), held.begin() + 6))}).accepted);
  EXPECT_EQ(hand.deadline(), 5000);

  // Every clock expiry plays one legal move: the whole hand runs out.
  std::int64_t now = 0;
  int plays = 0;
  // Each expired deadline plays one move. Four seats times 12 cards gives 48 plays, and the cap of
  // 100 stops a hand that never ends.
  while (hand.phase() == Phase::Playing && plays < 100) {
    now = hand.deadline();
    plays += static_cast<int>(eventsOf<Played>(hand.advance(now)).size());
  }
  EXPECT_EQ(hand.phase(), Phase::Settled);
  EXPECT_EQ(plays, 48);
}

}  // namespace
}  // namespace quorral::server::game
