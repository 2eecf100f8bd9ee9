/*
 * Runs successive hands at one GameTable: it owns the current HandMachine, feeds each of its
 * events to the four seats' views, and settles finished hands onto the table. People's moves
 * arrive through apply and playFor, time through startHandIfReady and advance; every event,
 * whatever its source, goes through route, which also wakes computer players by giving them a due
 * time. actForComputers then lets due computer players decide from their views until none is due.
 */
#include "match/match.h"

#include <algorithm>

namespace quorral::server::game {

Match::Match(table::GameTable& table, DealSource deals, MatchOptions options)
    : table_(table), deals_(std::move(deals)), options_(options), player_(options.callStyle) {}

bool Match::handRunning() const {
  // A settled hand stays in hand_ so that hand() can still show the last one.
  return hand_ && hand_->phase() != Phase::Settled;
}

std::vector<Outgoing> Match::startHandIfReady(std::int64_t nowMs) {
  // The match clock only moves forward, whatever time the caller passes.
  now_ = std::max(now_, nowMs);
  std::vector<Outgoing> out;
  if (handRunning() || !table_.allReady()) return out;
  HandSetup setup;
  setup.deck = deals_.next();
  setup.firstHand = table_.firstHand();
  setup.dealer = table_.dealer();
  setup.teamLevels = table_.levels();
  setup.timings = options_.timings;
  hand_.emplace(setup);
  route(hand_->start(now_).events, out);
  return out;
}

HandMachine::Outcome Match::apply(int seat, const Action& action) {
  // With no hand running the move is refused before it reaches any hand.
  if (!handRunning()) return {false, "no hand is being played", {}};
  HandMachine::Outcome outcome = hand_->apply(seat, action);
  // Every seat's view follows its own moves, so that a computer player can
  // take a person's seat over at any moment.
  if (outcome.accepted) views_.at(static_cast<std::size_t>(seat)).noteOwn(action);
  std::vector<Outgoing> routed;
  route(outcome.events, routed);
  outcome.events = std::move(routed);
  return outcome;
}

HandMachine::Outcome Match::playFor(int seat) {
  if (!handRunning() || hand_->phase() != Phase::Playing || hand_->turn() != seat)
    return {false, "not this seat's turn to play", {}};
  HandMachine::Outcome outcome = hand_->playForTurn();
  std::vector<Outgoing> routed;
  route(outcome.events, routed);
  outcome.events = std::move(routed);
  return outcome;
}

std::vector<Outgoing> Match::advance(std::int64_t nowMs) {
  now_ = std::max(now_, nowMs);
  std::vector<Outgoing> out;
  // Clock events are routed before the computers act, so their views already include a timeout's
  // results when they decide.
  if (hand_) route(hand_->advance(now_).events, out);
  actForComputers(out);
  return out;
}

void Match::route(const std::vector<Outgoing>& events, std::vector<Outgoing>& out) {
  for (const Outgoing& outgoing : events) {
    for (int seat = 0; seat < 4; ++seat) {
      // Only the seats the event is addressed to see it, and a computer seat among them is woken
      // after computerDelayMs.
      if (!(outgoing.to & onlySeat(seat))) continue;
      views_[static_cast<std::size_t>(seat)].see(outgoing.event);
      if (computerPlays(seat))
        due_[static_cast<std::size_t>(seat)] = now_ + options_.computerDelayMs;
    }
    if (const auto* settled = std::get_if<HandSettled>(&outgoing.event)) {
      ++handsSettled_;
      const table::GameTable::HandOutcome result =
          table_.settleHand(settled->nextDealer, settled->levels);
      if (result.gameWinner) ++gamesWon_[static_cast<std::size_t>(*result.gameWinner)];
      // Clearing readiness makes the next hand wait until every seat is ready again.
      table_.clearReady();
    }
    out.push_back(outgoing);
  }
}

bool Match::computerPlays(int seat) const {
  return table_.occupant(seat) == table::Occupant::Computer ||
         standIns_[static_cast<std::size_t>(seat)];
}

void Match::setStandIn(int seat, bool standIn) {
  auto& flag = standIns_.at(static_cast<std::size_t>(seat));
  // Repeating the current setting returns early, leaving the seat's due time untouched.
  if (flag == standIn) return;
  flag = standIn;
  auto& due = due_[static_cast<std::size_t>(seat)];
  if (!standIn) {
    due.reset();
    return;
  }
  // A seat taken over mid-hand has its view rebuilt from the hand's current cards, deal display
  // and answer so the computer player starts from where the person was.
  if (handRunning())
    views_[static_cast<std::size_t>(seat)].resume(hand_->hand(seat), hand_->dealShown(seat),
                                                  hand_->hasAnswered(seat));
  due = now_ + options_.computerDelayMs;
}

void Match::abandonHand() {
  hand_.reset();
  due_ = {};
  standIns_ = {};
  for (int seat = 0; seat < 4; ++seat)
    views_[static_cast<std::size_t>(seat)] = computer::SeatView(seat);
}

void Match::holdClock(std::int64_t untilMs) {
  if (handRunning()) hand_->holdClock(untilMs);
}

void Match::actForComputers(std::vector<Outgoing>& out) {
  for (;;) {
    // The computer player that has waited longest goes first.
    int next = -1;
    for (int seat = 0; seat < 4; ++seat) {
      const auto& due = due_[static_cast<std::size_t>(seat)];
      // The earliest due time wins and ties go to the lower seat: with seat 1 due at 800, seat 3
      // at 700 and now 900, seat 3 acts first.
      if (due && *due <= now_ && (next < 0 || *due < *due_[static_cast<std::size_t>(next)]))
        next = seat;
    }
    if (next < 0) return;
    if (!computerPlays(next)) {
      due_[static_cast<std::size_t>(next)].reset();
      continue;
    }
    auto& due = due_[static_cast<std::size_t>(next)];
    computer::SeatView& view = views_[static_cast<std::size_t>(next)];
    const bool mayAct =
        handRunning() && (options_.computersPlay || hand_->phase() != Phase::Playing);
    const std::optional<Action> action = mayAct ? player_.decide(view) : std::nullopt;
    // A computer player with nothing to do sleeps until a routed event wakes it.
    if (!action) {
      due.reset();
      continue;
    }
    HandMachine::Outcome outcome = hand_->apply(next, *action);
    if (!outcome.accepted) {
      computerRefusals_.push_back("seat " + std::to_string(next) + ' ' + describe(*action) + ": " +
                                  outcome.reason);
      // A refused move is recorded and its due time cleared, so the loop cannot retry it forever.
      due.reset();
      continue;
    }
    view.noteOwn(*action);
    // It may have more to do (a call, then the end of its deal).
    due = now_ + options_.computerDelayMs;
    // Routing these events can wake other seats, so the loop keeps going until no seat is due.
    route(outcome.events, out);
  }
}

}  // namespace quorral::server::game
