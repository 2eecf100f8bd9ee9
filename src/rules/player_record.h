#pragma once
// A player at the table as the card code sees it, by screen position.
#include <cstdint>

#include "core/text.h"

namespace quorral {

struct PlayerRecord {
  Text Name;                  // account name; the user's own comes from the command line
  std::uint8_t SeatMask = 0;  // 1, 2, 4 or 8; the user's is 0 until the server names it
  double PlayX = 0;           // where this player's played cards are shown
  double PlayY = 0;
  int CardCount = 0;
};

}  // namespace quorral
