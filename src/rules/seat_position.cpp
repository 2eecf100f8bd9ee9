/*
 * Turns a server seat mask into a screen position around the user's seat.
 */
#include "rules/seat_position.h"

#include <string>

#include "base/errors.h"
#include "rules/card.h"
#include "rules/rules_state.h"

namespace quorral {

int ScreenPositionOfSeat(const RulesState& r, int seatMask) {
  if (!IsSeatMask(seatMask))
    throw RunTimeError("seat mask " + std::to_string(seatMask) + " names no seat at the table");
  const int own = r.g_Players[0].SeatMask;
  if (!IsSeatMask(own))
    throw RunTimeError("a message about a seat before the user's seat is known");
  // + 4 keeps it non-negative: index 0 seen from own index 1 gives (0 - 1 + 4) % 4 = 3.
  return (SeatIndex(seatMask) - SeatIndex(own) + 4) % 4;
}

}  // namespace quorral
