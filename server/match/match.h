#pragma once
// Hands one after another at the table: dealt when everyone is ready, the
// computer players acting at their pace, each settled onto the teams' levels.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "computer/computer_player.h"
#include "computer/seat_view.h"
#include "game/deck.h"
#include "game/hand_machine.h"
#include "table/game_table.h"

namespace quorral::server::game {

struct MatchOptions {
  HandTimings timings;
  // How long a computer player waits before its move, so that people can
  // follow the table; tests run it on a virtual clock.
  std::int64_t computerDelayMs = 800;
  computer::CallStyle callStyle = computer::CallStyle::Judgement;
  // False: computer players stop once play begins, and the hand waits at
  // the first lead (for a table whose plays are not on the wire yet).
  bool computersPlay = true;
};

// Hands one after another at a table: deals when everyone is ready, lets the
// computer players in their seats act at their pace, and settles each hand
// onto the table's levels. People's moves come in through apply(); time
// through advance(). Every event is returned for the transport to pass on to
// the people it is addressed to; computer players get theirs here.
class Match {
 public:
  Match(table::GameTable& table, DealSource deals, MatchOptions options = {});

  // Deals a hand when no hand runs and every seat is ready.
  std::vector<Outgoing> startHandIfReady(std::int64_t nowMs);
  // A person's move.
  HandMachine::Outcome apply(int seat, const Action& action);
  // The play the seat's clock would make, made at once: for a person whose
  // own play the hand refused, so that the seat's cards and what its client
  // shows never part. Refused when it is not that seat's turn to play.
  HandMachine::Outcome playFor(int seat);
  // Runs the clocks and the computer players up to nowMs.
  std::vector<Outgoing> advance(std::int64_t nowMs);

  // A computer player plays the seat of a person for as long as the seat
  // stands in, from what the seat has been shown; it stops at once when
  // the stand-in ends (the person is back).
  void setStandIn(int seat, bool standIn);
  bool standsIn(int seat) const { return standIns_.at(static_cast<std::size_t>(seat)); }
  // The hand under way is dropped unfinished (the table was closed).
  void abandonHand();
  // See HandMachine::holdClock.
  void holdClock(std::int64_t untilMs);

  // The hand being played, or the last one once settled.
  const HandMachine* hand() const { return hand_ ? &*hand_ : nullptr; }
  bool handRunning() const;
  int handsSettled() const { return handsSettled_; }
  int gamesWon(int team) const { return gamesWon_.at(static_cast<std::size_t>(team)); }
  // Moves of computer players that the hand refused; always empty unless
  // a computer player misjudges the rules.
  const std::vector<std::string>& computerRefusals() const { return computerRefusals_; }

 private:
  void route(const std::vector<Outgoing>& events, std::vector<Outgoing>& out);
  void actForComputers(std::vector<Outgoing>& out);
  // Whether a computer player makes this seat's moves.
  bool computerPlays(int seat) const;

  table::GameTable& table_;
  DealSource deals_;
  MatchOptions options_;
  std::optional<HandMachine> hand_;
  std::array<computer::SeatView, 4> views_{computer::SeatView(0), computer::SeatView(1),
                                           computer::SeatView(2), computer::SeatView(3)};
  // When each computer player next looks at its view; nothing while it has
  // nothing new to consider.
  std::array<std::optional<std::int64_t>, 4> due_{};
  std::array<bool, 4> standIns_{};
  computer::ComputerPlayer player_;
  std::int64_t now_ = 0;
  int handsSettled_ = 0;
  std::array<int, 2> gamesWon_{};
  std::vector<std::string> computerRefusals_;
};

}  // namespace quorral::server::game
