#pragma once
// The computer players' choices: calls, counters, the burial and every play,
// from what their seat knows.

#include <optional>

#include "computer/seat_view.h"
#include "game/actions.h"

namespace quorral::server::computer {

// A computer player's judgement, from its seat's view only. It plays by the
// same rules module as the judge, so every move it offers is legal:
//   - calls with the rank played of a suit it holds at least four of,
//     counters an opponent when its counter suit is longer still;
//   - buries its cheapest cards: plain before trumps, no points;
//   - leads the joker pair, or the cards of a suit nobody can beat (several
//     as a throw that cannot fail), else its cheapest card;
//   - gives points when its partner wins the trick safely, takes a trick
//     with points (or when it plays last) when it can, and otherwise follows
//     with its cheapest cards.
// How computer players declare. Scripted runs fix it so that a test knows
// who calls; the table's normal play uses their judgement.
enum class CallStyle {
  // The rules above.
  Judgement,
  // Never call or counter: every answer is a pass.
  Never,
  // Call as soon as a card of the rank played allows it, and counter an
  // opponent whenever a counter pair allows it.
  FirstChance,
};

class ComputerPlayer {
 public:
  explicit ComputerPlayer(CallStyle style = CallStyle::Judgement) : style_(style) {}

  // The move the seat should make now, or nothing when none is due.
  std::optional<game::Action> decide(const SeatView& view) const;

 private:
  // The call to make now, if the style calls at all.
  std::optional<rules::Suit> callSuit(const SeatView& view, int judgementLength) const;
  std::optional<game::Action> counterOrPass(const SeatView& view, int opponentOf) const;

  CallStyle style_;
};

}  // namespace quorral::server::computer
