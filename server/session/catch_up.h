#pragma once
// The messages that bring a reconnected client's table up to the hand.

#include <cstdint>
#include <vector>

#include "game/events.h"
#include "game/hand_machine.h"
#include "wire/packet.h"

namespace quorral::server::session {

// Bringing a reconnected client's table up to the hand as it stands. The
// client keeps its table through a lost link, as it was when the link went,
// and handles each message as it would in a hand it followed from the deal,
// so the catch-up is made of the hand's usual messages in two steps:
//
// 1. A `Deal` of twelve cards: it clears the client's table (a twelve-card
//    deal resets it) and starts the dealing animation. The twelve cards are
//    the seat's cards as they were dealt for play: those it holds now and
//    those it has played, without a kitty it is still to bury.
// 2. Once the client reports the end of its animation (TrumpCall sub-kind
//    3), the rest, built from the hand's events to that seat: every call and
//    counter that stood (and the kitty-trump announcement unless a counter
//    replaced it), then by phase: the end of the calling round when the seat
//    still answers; the kitty for a seat still to bury (its six cards in its
//    own copy); the counter round's turn; or the first lead's trump and every
//    play of the hand so far, which takes the seat's own plays out of its
//    hand on the client and ends with whose turn it is.
//
// Sent while the animation runs, plays would be taken out of a hand the
// animation is still laying out; hence the wait.

// Step 1, for `seat` during a hand that has been dealt. `log` holds every
// event of the hand so far, each with the seats it went to.
wire::Packet catchUpDeal(const game::HandMachine& hand, const std::vector<game::Outgoing>& log,
                         int seat, std::uint16_t sessionTag);

struct CatchUpState {
  std::vector<wire::Packet> packets;
  // A bound on how long the client takes to show them beyond its pump's
  // one packet per tick: a finished trick stays up for a second before the
  // user leads, a failed throw's notice for two.
  std::int64_t pausesMs = 0;
};

// Step 2, for a hand still being played.
CatchUpState catchUpState(const game::HandMachine& hand, const std::vector<game::Outgoing>& log,
                          int seat, std::uint16_t sessionTag);

}  // namespace quorral::server::session
