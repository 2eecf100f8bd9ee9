#pragma once
// PlayCards, and a play's PlayTurn.

#include <string>

#include "game/events.h"
#include "wire/hand_messages.h"
#include "wire/packet.h"

namespace quorral::server::wire {

// A play as everyone sees it (PlayTurn): who played, who is next, whether
// the trick is over, and the cards in units (singles, pairs, runs of pairs)
// when they are of one group, else as (rank, suit) pairs. A failed throw
// carries the attempted throw, the unit played instead and the cards that
// went back to the thrower's hand.
Packet encodePlayed(const game::Played& played, std::uint16_t sessionTag);

// A client's PlayCards as a Play action naming card ids, or why it is none.
// Only the ids are read: the kind, suit and trump flag are the client's
// opinion, and the hand judges the cards themselves.
DecodedAction decodePlayCards(const Packet& packet);

// "PlayCards seat=1 lead=2 ids=5,6,7".
std::string describePlayCards(const Packet& packet);
// "PlayTurn seat=1 next=2 status=0 to-attackers=0 cards=[As4 Ks4] ...".
std::string describePlayTurn(const Packet& packet);

}  // namespace quorral::server::wire
