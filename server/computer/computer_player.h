#pragma once

#include "computer/seat_view.h"
#include "game/actions.h"

#include <optional>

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
class ComputerPlayer {
public:
    // The move the seat should make now, or nothing when none is due.
    std::optional<game::Action> decide(const SeatView& view) const;
};

} // namespace quorral::server::computer
