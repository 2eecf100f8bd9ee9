#pragma once
// HandResult: a settled hand's blocks, byte by byte.

#include <cstdint>
#include <string>

#include "game/events.h"
#include "wire/packet.h"

namespace quorral::server::wire {

// The settlement as the client's result board reads it: the stake, the
// kitty, and one 30-byte block per seat with the hand's points, the seat's
// role, its failed throws and its coins. The team that deals next won.
Packet encodeHandResult(const game::HandSettled& settled, std::int64_t stake,
                        std::uint16_t sessionTag);

// "HandResult stake=100 tax=yes kitty=[...] seat=1 points=30+10x2=50 ...".
std::string describeHandResult(const Packet& packet);

}  // namespace quorral::server::wire
