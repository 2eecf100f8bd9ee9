#pragma once
// One hand from the deal to the settlement as a state machine, time as an
// input.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/actions.h"
#include "game/deck.h"
#include "game/events.h"
#include "rules/card.h"
#include "rules/trump.h"

namespace quorral::server::game {

struct HandTimings {
  // How long the clients have to show the deal (its animation takes about
  // 3 s): a seat that has not reported by then is not waited for.
  std::int64_t dealMs = 15'000;
  // A little longer than the client's 10-second call clock.
  std::int64_t answerMs = 12'000;
  std::int64_t kittyMs = 35'000;
  std::int64_t counterMs = 12'000;
  // 0: no play clock; the client plays by itself after its own time-outs.
  std::int64_t playMs = 0;
};

struct HandSetup {
  Deck deck{};
  // The table's first hand since its people sat down, which their clients
  // count as hand 1: no dealer yet (the first caller becomes the dealer) and
  // no countering, neither in the answer round nor after the kitty.
  bool firstHand = true;
  int dealer = 0;
  // Levels of team 0 (seats 0 and 2) and team 1 (seats 1 and 3); the
  // dealer team's level is the rank played.
  std::array<int, 2> teamLevels{2, 2};
  HandTimings timings;
};

enum class Phase { NotStarted, Dealing, Answering, Kitty, Countering, Playing, Settled };

// One hand from the deal to the settlement, without clocks or sockets: every
// move arrives through apply(), time through advance(), and both return what
// the players are to be told. Clock deadlines are counted from the time last
// given to start() or advance().
class HandMachine {
 public:
  struct Outcome {
    bool accepted = true;
    // Why a move was refused, for the log.
    std::string reason;
    std::vector<Outgoing> events;
    // Set when an accepted move changes nothing: an answer to a step the hand has
    // left behind, which a client sends in the normal course (the pass its client
    // sends when the counter round opens in a first hand, or one that crossed the
    // step's end on the wire). Why, for the trace; it is not a refusal.
    std::string ignored;
  };

  explicit HandMachine(HandSetup setup);

  Outcome start(std::int64_t nowMs);
  Outcome apply(int seat, const Action& action);
  // Carries out what the clocks decide: the end of the deal, of the answer
  // and counter rounds, an automatic burial, an automatic play.
  Outcome advance(std::int64_t nowMs);
  // Makes at once the play the clock would make for the seat to move when
  // its time runs out; refused outside play.
  Outcome playForTurn();

  Phase phase() const { return phase_; }
  const rules::Cards& hand(int seat) const;
  const rules::TrumpContext& trump() const { return trump_; }
  int dealer() const { return dealer_; }
  int kittyHolder() const { return kittyHolder_; }
  // Whose call or counter stands.
  std::optional<int> declarer() const { return declarer_; }
  // What the seat counts differently when it follows: the kitty-trump card
  // when it took the kitty up first in a hand nobody called, and its own
  // call suit while its call or counter is the last one announced.
  rules::FollowerRules followerRules(int seat) const;
  // The seat whose play is awaited.
  int turn() const { return turn_; }
  // The plays of the trick under way, the lead first.
  const std::vector<rules::Cards>& trick() const { return trick_; }
  // 0 when no clock runs.
  std::int64_t deadline() const { return deadline_; }
  // No clock runs out before untilMs, and a clock running then (or started
  // before then) gives its whole time from untilMs on: for a player who
  // could not have seen the table meanwhile (a stalled link, a client being
  // brought up to date).
  void holdClock(std::int64_t untilMs);
  bool dealShown(int seat) const { return dealShown_.at(static_cast<std::size_t>(seat)); }
  // Passed in the answer round since the last call or counter stood, or in
  // the counter round under way.
  bool hasAnswered(int seat) const { return answered_.at(static_cast<std::size_t>(seat)); }
  // The kitty as it lies: dealt, taken up, or buried.
  const rules::Cards& kitty() const { return kitty_; }
  const std::optional<HandSettled>& result() const { return result_; }

 private:
  Outcome onDealing(int seat, const Action& action);
  void finishDeal(Outcome& outcome);
  Outcome onAnswering(int seat, const Action& action);
  Outcome onKitty(int seat, const Action& action);
  Outcome onCountering(int seat, const Action& action);
  Outcome onPlaying(int seat, const Action& action);

  std::string callProblem(int seat, rules::Suit suit) const;
  std::string counterProblem(int seat, rules::Suit suit) const;
  void standCall(int seat, rules::Suit suit, Outcome& outcome);
  void standCounter(int seat, rules::Suit suit, Outcome& outcome);
  bool answersComplete(std::optional<int> excused) const;
  void finishCalling(Outcome& outcome);
  void giveKitty(int taker, Outcome& outcome);
  void bury(const rules::Cards& cards, Outcome& outcome);
  void reopenAnswers();
  void startCountering();
  void startPlay(Outcome& outcome);
  std::string play(int seat, const rules::Cards& cards, Outcome& outcome);
  void playTurnByClock(Outcome& outcome);
  void settle(int lastWinner, Outcome& outcome);
  bool isAttacker(int seat) const;
  void startClock(std::int64_t durationMs);

  HandSetup setup_;
  Phase phase_ = Phase::NotStarted;
  rules::TrumpContext trump_;
  std::array<rules::Cards, 4> hands_;
  rules::Cards kitty_;
  int dealer_ = 0;
  std::optional<int> declarer_;
  int counters_ = 0;
  bool kittyTrump_ = false;
  // In kitty-trump mode: who took the kitty up first, and the turned-up card.
  std::optional<int> firstKittyTaker_;
  rules::Card kittyTrumpCard_{};
  // The seat named by the last call, counter or kitty-trump announcement,
  // and each seat's last call or counter suit this hand.
  std::optional<int> lastNamed_;
  std::array<std::optional<rules::Suit>, 4> ownCall_{};
  std::array<bool, 4> dealShown_{};
  // Who has passed: in the answer round since the last declaration, in the
  // counter round since it opened.
  std::array<bool, 4> answered_{};
  // Per seat, the counters it has shown: a suit bit, or 0x10 for the jokers.
  std::array<std::uint8_t, 4> countersShown_{};
  int kittyHolder_ = 0;
  int turn_ = 0;
  int leader_ = 0;
  std::vector<rules::Cards> trick_;
  int attackerPoints_ = 0;
  std::array<int, 4> failedThrows_{};
  std::int64_t now_ = 0;
  std::int64_t deadline_ = 0;
  // The length of the clock that runs.
  std::int64_t clockMs_ = 0;
  std::int64_t clockHeldUntil_ = 0;
  std::optional<HandSettled> result_;
};

}  // namespace quorral::server::game
