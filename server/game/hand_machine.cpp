/*
 * Runs one hand through its phases: deal, answer round, kitty burial, counter round (never in a
 * first hand), play and settlement. `start` must come first and sends each seat its cards; `apply`
 * passes each seat's action to the handler of the current phase, which checks it against the rules
 * module and returns events addressed to sets of seats. `advance` moves the time on and, when a
 * clock runs out, takes the phase's default step: ending the deal or answer round, the cheapest
 * burial, starting play, or the cheapest play. The standing declaration, who named the trump last
 * and the kitty-trump card feed the follower rules used both in checking plays and in clock plays.
 */
#include "game/hand_machine.h"

#include <algorithm>
#include <stdexcept>

#include "rules/choices.h"
#include "rules/declarations.h"
#include "rules/plays.h"
#include "rules/settlement.h"

namespace quorral::server::game {

namespace {

using Outcome = HandMachine::Outcome;
// A bit above the suit bits, so each seat's mask of counters shown can also hold the joker pair.
constexpr std::uint8_t kJokerPairShown = 0x10;

// Not accepted, with the reason and no events.
Outcome refuse(std::string reason) {
  return {false, std::move(reason), {}, {}};
}

// An answer the hand has moved past: the clients send these in the normal course, so
// they are taken without effect, not refused.
Outcome ignore(std::string why) {
  return {true, {}, {}, std::move(why)};
}

// The named cards, or a reason why the ids name no set of distinct cards.
std::optional<rules::Cards> cardsOf(const std::vector<int>& ids, std::string& problem) {
  rules::Cards cards;
  for (const int id : ids) {
    if (!rules::isCardId(id)) {
      problem = "no card has id " + std::to_string(id);
      return std::nullopt;
    }
    const rules::Card card = rules::cardFromId(id);
    if (std::find(cards.begin(), cards.end(), card) != cards.end()) {
      problem = "card " + rules::cardName(card) + " named twice";
      return std::nullopt;
    }
    cards.push_back(card);
  }
  return cards;
}

std::uint8_t counterBit(rules::Suit suit) {
  return suit == rules::kNoSuit ? kJokerPairShown : suit;
}

}  // namespace

// The rank played is the dealer team's level; hands and kitty are cut from the deck at once,
// before `start`.
HandMachine::HandMachine(HandSetup setup) : setup_(setup), dealer_(setup.dealer) {
  if (setup_.dealer < 0 || setup_.dealer >= rules::kSeats)
    throw std::invalid_argument("dealer seat " + std::to_string(setup_.dealer));
  trump_.rankPlayed = setup_.teamLevels[static_cast<std::size_t>(rules::teamOf(dealer_))];
  for (int seat = 0; seat < rules::kSeats; ++seat)
    hands_[static_cast<std::size_t>(seat)] = handOf(setup_.deck, seat);
  kitty_ = kittyOf(setup_.deck);
}

const rules::Cards& HandMachine::hand(int seat) const {
  return hands_.at(static_cast<std::size_t>(seat));
}

// Each seat's deal goes to that seat only; in a first hand the dealer is left out because a call
// will decide it.
Outcome HandMachine::start(std::int64_t nowMs) {
  Outcome outcome;
  if (phase_ != Phase::NotStarted) return refuse("the hand has started");
  now_ = nowMs;
  phase_ = Phase::Dealing;
  startClock(setup_.timings.dealMs);
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    const int team = rules::teamOf(seat);
    outcome.events.push_back(
        {onlySeat(seat),
         DealtCards{seat, hand(seat), setup_.teamLevels[static_cast<std::size_t>(team)],
                    setup_.teamLevels[static_cast<std::size_t>(1 - team)], trump_.rankPlayed,
                    setup_.firstHand ? std::nullopt : std::optional<int>(dealer_)}});
  }
  return outcome;
}

Outcome HandMachine::apply(int seat, const Action& action) {
  if (seat < 0 || seat >= rules::kSeats) return refuse("no seat " + std::to_string(seat));
  // A client that showed the deal after its clock ran out, or a reconnected
  // client showing its catch-up deal: the hand went on without the report.
  if (std::holds_alternative<DealShown>(action) && phase_ != Phase::Dealing &&
      phase_ != Phase::NotStarted && phase_ != Phase::Settled)
    return ignore("the hand went on past the deal");
  switch (phase_) {
    case Phase::Dealing: return onDealing(seat, action);
    case Phase::Answering: return onAnswering(seat, action);
    case Phase::Kitty: return onKitty(seat, action);
    case Phase::Countering: return onCountering(seat, action);
    case Phase::Playing: return onPlaying(seat, action);
    case Phase::NotStarted:
    case Phase::Settled: break;
  }
  return refuse("no hand is being played");
}

// Time never moves back. Each expired clock takes its phase's default step, and the loop ends once
// the clock that step set lies ahead or no clock is set.
Outcome HandMachine::advance(std::int64_t nowMs) {
  now_ = std::max(now_, nowMs);
  Outcome outcome;
  while (deadline_ != 0 && now_ >= deadline_) {
    deadline_ = 0;
    switch (phase_) {
      case Phase::Dealing: finishDeal(outcome); break;
      case Phase::Answering: finishCalling(outcome); break;
      case Phase::Kitty: bury(rules::cheapestBurial(hand(kittyHolder_), trump_), outcome); break;
      case Phase::Countering: startPlay(outcome); break;
      case Phase::Playing: playTurnByClock(outcome); break;
      default: break;
    }
  }
  return outcome;
}

// Plays the current seat's cheapest legal move at once, without waiting for its clock.
Outcome HandMachine::playForTurn() {
  if (phase_ != Phase::Playing) return refuse("no cards are being played");
  Outcome outcome;
  playTurnByClock(outcome);
  return outcome;
}

// Leads the cheapest card when the trick is empty; otherwise builds the cheapest legal follow
// under the rules for this seat.
void HandMachine::playTurnByClock(Outcome& outcome) {
  const rules::Cards& cards = hand(turn_);
  const rules::Cards choice =
      trick_.empty() ? rules::cheapestLead(cards, trump_)
                     : rules::buildFollow(cards, trick_.front(), trump_, rules::cheapest(trump_),
                                          rules::cheapest(trump_), followerRules(turn_));
  play(turn_, choice, outcome);
}

// The kitty-trump card counts only for the first seat that took the kitty in that mode, and the
// own-call suit only for the seat that named the trump last.
rules::FollowerRules HandMachine::followerRules(int seat) const {
  rules::FollowerRules follower;
  if (firstKittyTaker_ == seat) follower.kittyTrumpCard = kittyTrumpCard_;
  if (lastNamed_ == seat)
    follower.ownCallSuit = ownCall_.at(static_cast<std::size_t>(seat)).value_or(rules::kNoSuit);
  return follower;
}

// Each seat reports the deal once; the last report ends the deal before its clock.
Outcome HandMachine::onDealing(int seat, const Action& action) {
  Outcome outcome;
  if (std::holds_alternative<DealShown>(action)) {
    if (dealShown_[static_cast<std::size_t>(seat)])
      return refuse("the deal was already reported shown");
    dealShown_[static_cast<std::size_t>(seat)] = true;
    if (std::all_of(dealShown_.begin(), dealShown_.end(), [](bool shown) { return shown; }))
      finishDeal(outcome);
    return outcome;
  }
  if (const auto* call = std::get_if<Call>(&action)) {
    if (std::string problem = callProblem(seat, call->suit); !problem.empty())
      return refuse(problem);
    // Two seats offered the same chance: the call that came second crossed the
    // first one on the wire.
    if (declarer_) return ignore("a call stood already when it came");
    // The call is checked for legality first, so an illegal call is refused even when another
    // already stands.
    standCall(seat, call->suit, outcome);
    return outcome;
  }
  return refuse("during the deal only calls are taken");
}

// Ends the deal by clock or by the last report; no call is needed to reach the answer round.
void HandMachine::finishDeal(Outcome& outcome) {
  // Seats that never reported get the answer round like everyone else: it
  // closes by its clock if they stay silent.
  phase_ = Phase::Answering;
  startClock(setup_.timings.answerMs);
  outcome.events.push_back({kEveryone, CallingOver{deadline_}});
}

Outcome HandMachine::onAnswering(int seat, const Action& action) {
  Outcome outcome;
  const auto index = static_cast<std::size_t>(seat);
  if (std::holds_alternative<Pass>(action)) {
    // In a later hand every client answers the round's end, the caller's too.
    if (declarer_ == seat) return ignore("the standing call is this seat's own");
    answered_[index] = true;
  } else if (const auto* call = std::get_if<Call>(&action)) {
    if (std::string problem = callProblem(seat, call->suit); !problem.empty())
      return refuse(problem);
    if (declarer_) {
      // Two calls crossed on the wire: the second one is its seat's pass.
      if (declarer_ != seat) answered_[index] = true;
      outcome.ignored = "a call stood already when it came; taken as a pass";
    } else {
      standCall(seat, call->suit, outcome);
      // Nobody counters in a first hand: the call settles the round.
      if (setup_.firstHand) {
        finishCalling(outcome);
        return outcome;
      }
      // A new call clears every answer and restarts the whole answer clock.
      reopenAnswers();
    }
  } else if (const auto* counter = std::get_if<Counter>(&action)) {
    if (setup_.firstHand) return refuse("nobody counters in a first hand");
    if (!declarer_) return refuse("nothing to counter: no call stands");
    if (declarer_ == seat) return refuse("the standing call is this seat's own");
    if (std::string problem = counterProblem(seat, counter->suit); !problem.empty())
      return refuse(problem);
    standCounter(seat, counter->suit, outcome);
    // A counter reopens the round like a call: the others must answer the new declarer.
    reopenAnswers();
  } else {
    return refuse("the answer round takes a call, a counter or a pass");
  }
  // With a declarer, the round ends when the other three have answered; with none, all four must
  // pass, and then the kitty card decides the trump.
  if (answersComplete(declarer_)) finishCalling(outcome);
  return outcome;
}

// Only a burial from the holder moves the hand on; a pass, or a legal call while one stands, is
// taken without effect.
Outcome HandMachine::onKitty(int seat, const Action& action) {
  // A pass that crossed the kitty on the wire: the client answered the counter that
  // gave it away, or the answer round's last call.
  if (std::holds_alternative<Pass>(action)) return ignore("the kitty is being buried");
  // In a first hand a call in the answer round gives the kitty away at once, so a
  // call that crossed it on the wire comes now.
  if (const auto* call = std::get_if<Call>(&action); call && declarer_) {
    if (std::string problem = callProblem(seat, call->suit); !problem.empty())
      return refuse(problem);
    return ignore("a call stood already when it came");
  }
  const auto* burial = std::get_if<Bury>(&action);
  if (!burial) return refuse("waiting for the kitty to be buried");
  if (seat != kittyHolder_) return refuse("only the kitty holder buries");
  std::string problem;
  const std::optional<rules::Cards> cards = cardsOf(burial->cardIds, problem);
  if (!cards) return refuse(problem);
  // Exactly the kitty's size must be buried, all distinct and all from the holder's hand, which
  // already includes the kitty.
  if (cards->size() != static_cast<std::size_t>(kKittySize))
    return refuse("bury exactly " + std::to_string(kKittySize) + " cards");
  if (!rules::containsAll(hand(seat), *cards)) return refuse("buried cards not in hand");
  Outcome outcome;
  bury(*cards, outcome);
  return outcome;
}

// Passes are counted until every seat but the holder has passed, and then play starts.
Outcome HandMachine::onCountering(int seat, const Action& action) {
  Outcome outcome;
  if (std::holds_alternative<Pass>(action)) {
    // Every client answers the counter turn, the holder's with a pass.
    if (seat == kittyHolder_) return ignore("the kitty holder does not counter");
    answered_[static_cast<std::size_t>(seat)] = true;
    if (answersComplete(kittyHolder_)) startPlay(outcome);
    return outcome;
  }
  const auto* counter = std::get_if<Counter>(&action);
  if (!counter) return refuse("the counter round takes a counter or a pass");
  if (seat == kittyHolder_) return refuse("the kitty holder does not counter");
  // A seat that passed may still counter while the round is open: its pass may
  // have answered the step before and crossed this round's opening on the wire.
  if (std::string problem = counterProblem(seat, counter->suit); !problem.empty())
    return refuse(problem);
  standCounter(seat, counter->suit, outcome);
  // A counter ends the round at once: the counterer takes the kitty, buries again, and a fresh
  // counter round follows that burial.
  giveKitty(seat, outcome);
  return outcome;
}

Outcome HandMachine::onPlaying(int seat, const Action& action) {
  // The counter round's passes: a first hand's clients pass as soon as the kitty
  // is buried, and a pass may cross the round's end on the wire.
  if (std::holds_alternative<Pass>(action)) return ignore("cards are being played");
  const auto* move = std::get_if<Play>(&action);
  if (!move) return refuse("cards are being played");
  if (seat != turn_) return refuse("not this seat's turn");
  std::string problem;
  const std::optional<rules::Cards> cards = cardsOf(move->cardIds, problem);
  if (!cards) return refuse(problem);
  // An empty play is refused here, before the rules are asked.
  if (cards->empty()) return refuse("no cards");
  if (!rules::containsAll(hand(seat), *cards)) return refuse("cards not in hand");
  Outcome outcome;
  // Rule problems from `play` come back as a refusal, and nothing has changed then.
  if (problem = play(seat, *cards, outcome); !problem.empty()) return refuse(problem);
  return outcome;
}

std::string HandMachine::callProblem(int seat, rules::Suit suit) const {
  if (!rules::canCall(hand(seat), suit, trump_.rankPlayed))
    return "no card of the rank played in suit " + std::to_string(suit);
  return {};
}

// Checks in order: the seat holds the pair, the suit is not already trump, a kitty trump yields
// only to the joker pair, and this seat has not shown this counter before.
std::string HandMachine::counterProblem(int seat, rules::Suit suit) const {
  if (!rules::canCounter(hand(seat), suit, trump_.rankPlayed))
    return "no counter pair for suit " + std::to_string(suit);
  if (suit == trump_.trumpSuit) return "that is the trump suit already";
  if (kittyTrump_ && suit != rules::kNoSuit)
    return "a trump from the kitty is countered only by the joker pair";
  if (countersShown_[static_cast<std::size_t>(seat)] & counterBit(suit))
    return "this counter was shown already";
  return {};
}

void HandMachine::standCall(int seat, rules::Suit suit, Outcome& outcome) {
  declarer_ = seat;
  lastNamed_ = seat;
  ownCall_[static_cast<std::size_t>(seat)] = suit;
  trump_.trumpSuit = suit;
  // In a first hand the caller becomes the dealer, which also makes the caller the kitty taker.
  if (setup_.firstHand) dealer_ = seat;
  outcome.events.push_back({kEveryone, TrumpCalled{seat, suit, dealer_, counters_}});
}

void HandMachine::standCounter(int seat, rules::Suit suit, Outcome& outcome) {
  declarer_ = seat;
  lastNamed_ = seat;
  ownCall_[static_cast<std::size_t>(seat)] = suit;
  trump_.trumpSuit = suit;
  // Counters are counted for the settlement; the dealer stays as it was.
  ++counters_;
  countersShown_[static_cast<std::size_t>(seat)] |= counterBit(suit);
  outcome.events.push_back({kEveryone, Countered{seat, suit, dealer_, counters_}});
}

// The excused seat is skipped; with no seat excused all four must have answered.
bool HandMachine::answersComplete(std::optional<int> excused) const {
  for (int seat = 0; seat < rules::kSeats; ++seat)
    if (seat != excused && !answered_[static_cast<std::size_t>(seat)]) return false;
  return true;
}

void HandMachine::finishCalling(Outcome& outcome) {
  if (!declarer_) {
    // Nobody called: the kitty's fourth card decides. In a first hand
    // its id also draws the seat that takes the kitty and deals.
    const rules::Card shown = kitty_[kKittyShownIndex];
    // In a first hand the shown card's id picks the dealer, e.g. an id of 13 gives seat 1.
    if (setup_.firstHand) dealer_ = shown.id % rules::kSeats;
    trump_.trumpSuit = shown.suit;
    kittyTrump_ = true;
    kittyTrumpCard_ = shown;
    // Marks the taker as the last one that named the trump, so `followerRules` gives it the
    // own-call suit, kNoSuit when it never called.
    lastNamed_ = dealer_;
    outcome.events.push_back({kEveryone, KittyTrumpMode{dealer_, shown.suit, shown}});
  }
  giveKitty(dealer_, outcome);
}

void HandMachine::giveKitty(int taker, Outcome& outcome) {
  kittyHolder_ = taker;
  // Only the first taker in kitty-trump mode is recorded; a counterer who later takes the kitty
  // does not replace it.
  if (kittyTrump_ && !firstKittyTaker_) firstKittyTaker_ = taker;
  rules::Cards& cards = hands_[static_cast<std::size_t>(taker)];
  cards.insert(cards.end(), kitty_.begin(), kitty_.end());
  phase_ = Phase::Kitty;
  startClock(setup_.timings.kittyMs);
  // The taker is sent the kitty's cards; the other three learn only who took it.
  outcome.events.push_back({onlySeat(taker), KittyTaken{taker, kitty_, deadline_}});
  outcome.events.push_back({allBut(taker), KittyTaken{taker, {}, deadline_}});
}

void HandMachine::bury(const rules::Cards& cards, Outcome& outcome) {
  rules::Cards& held = hands_[static_cast<std::size_t>(kittyHolder_)];
  held = rules::without(held, cards);
  // The buried cards become the kitty, whose points are counted at settlement.
  kitty_ = cards;
  if (setup_.firstHand) {
    // A first hand still announces the counter turn, with no deadline, so clients pass and play
    // starts at once.
    outcome.events.push_back({kEveryone, CounterTurn{kittyHolder_, 0}});
    startPlay(outcome);
    return;
  }
  startCountering();
  outcome.events.push_back({kEveryone, CounterTurn{kittyHolder_, deadline_}});
}

void HandMachine::reopenAnswers() {
  // A new declaration: every other seat answers it, with the whole clock.
  answered_ = {};
  startClock(setup_.timings.answerMs);
}

void HandMachine::startCountering() {
  phase_ = Phase::Countering;
  answered_ = {};
  startClock(setup_.timings.counterMs);
}

// The kitty holder leads the first trick.
void HandMachine::startPlay(Outcome& outcome) {
  phase_ = Phase::Playing;
  leader_ = turn_ = kittyHolder_;
  trick_.clear();
  startClock(setup_.timings.playMs);
  outcome.events.push_back({kEveryone, PlayStarted{leader_, trump_}});
}

std::string HandMachine::play(int seat, const rules::Cards& cards, Outcome& outcome) {
  // The event is filled in as the play is checked; on a failed throw its cards become the forced
  // unit.
  Played played{seat, cards, 0, false, std::nullopt, 0, std::nullopt, false, trump_};
  if (trick_.empty()) {
    if (const rules::Check check = rules::checkLead(cards, trump_); !check.ok())
      return check.problem;
    // A throw is judged against the other three hands; when it fails, only the forced unit is
    // played and the rest stay in hand.
    if (rules::isThrow(cards, trump_)) {
      std::vector<rules::Cards> others;
      for (int other = 0; other < rules::kSeats; ++other)
        if (other != seat) others.push_back(hand(other));
      const rules::ThrowOutcome verdict = rules::checkThrow(cards, others, trump_);
      if (verdict.failed) {
        played.cards = verdict.forced;
        played.failedThrow = FailedThrow{cards, verdict.returned};
        ++failedThrows_[static_cast<std::size_t>(seat)];
      }
    }
  } else if (const rules::Check check =
                 rules::checkFollow(trick_.front(), cards, hand(seat), trump_, followerRules(seat));
             !check.ok()) {
    return check.problem;
  }

  rules::Cards& held = hands_[static_cast<std::size_t>(seat)];
  // Only `played.cards` leave the hand, so the returned cards of a failed throw are kept.
  held = rules::without(held, played.cards);
  trick_.push_back(played.cards);
  if (trick_.size() < static_cast<std::size_t>(rules::kSeats)) {
    // Play goes to the next seat up, modulo four, with a fresh clock.
    turn_ = played.next = (seat + 1) % rules::kSeats;
    startClock(setup_.timings.playMs);
    outcome.events.push_back({kEveryone, std::move(played)});
    return {};
  }

  // `winningPlay` indexes the trick from its leader, e.g. leader 3 and index 2 give seat 1.
  const int winner =
      (leader_ + static_cast<int>(rules::winningPlay(trick_, trump_))) % rules::kSeats;
  int points = 0;
  for (const rules::Cards& each : trick_) points += rules::pointsOf(each);
  // A trick's points count only when the attackers win it; the defenders' tricks add nothing.
  if (isAttacker(winner)) {
    played.attackersWon = true;
    attackerPoints_ += points;
    played.pointsToAttackers = points;
  }
  played.trickComplete = true;
  played.winner = winner;
  turn_ = played.next = winner;
  outcome.events.push_back({kEveryone, std::move(played)});
  // Every hand empties on the same trick, so the winner's empty hand marks the last one.
  if (hand(winner).empty()) {
    settle(winner, outcome);
    return {};
  }
  leader_ = winner;
  // The trick is cleared only here, so on the last trick `settle` still sees it.
  trick_.clear();
  startClock(setup_.timings.playMs);
  return {};
}

void HandMachine::settle(int lastWinner, Outcome& outcome) {
  HandSettled settled;
  settled.dealer = dealer_;
  settled.kittyPoints = rules::pointsOf(kitty_);
  settled.kitty = kitty_;
  settled.counters = counters_;
  settled.attackerPoints = attackerPoints_;
  // Kept as the points from tricks alone, before any kitty bonus is added below.
  settled.tablePoints = attackerPoints_;
  settled.failedThrows = failedThrows_;
  if (isAttacker(lastWinner)) {
    // The kitty bonus depends on how many cards led the last trick, which is still held in
    // `trick_`.
    const int leadCards = static_cast<int>(trick_.front().size());
    settled.kittyMultiplier = rules::kittyBonus(1, leadCards);
    settled.attackerPoints += rules::kittyBonus(settled.kittyPoints, leadCards);
  }
  const rules::HandScore score = rules::scoreHand(settled.attackerPoints);
  settled.dealerTeamHolds = score.dealerTeamHolds;
  settled.levels = score.levels;
  // The next dealer depends on whether the dealer's team holds.
  settled.nextDealer = rules::nextDealer(dealer_, score.dealerTeamHolds);
  phase_ = Phase::Settled;
  deadline_ = 0;
  result_ = settled;
  outcome.events.push_back({kEveryone, std::move(settled)});
}

bool HandMachine::isAttacker(int seat) const {
  return rules::teamOf(seat) != rules::teamOf(dealer_);
}

void HandMachine::startClock(std::int64_t durationMs) {
  clockMs_ = durationMs;
  // A zero duration sets no deadline; otherwise the clock runs from now or from the hold,
  // whichever is later.
  deadline_ = durationMs > 0 ? std::max(now_, clockHeldUntil_) + durationMs : 0;
}

void HandMachine::holdClock(std::int64_t untilMs) {
  clockHeldUntil_ = std::max(clockHeldUntil_, untilMs);
  // A hold only moves the deadline later, to at least the whole clock counted from the hold, and
  // never makes it earlier.
  if (deadline_ != 0) deadline_ = std::max(deadline_, clockHeldUntil_ + clockMs_);
}

}  // namespace quorral::server::game
