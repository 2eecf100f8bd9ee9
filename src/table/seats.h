#pragma once
// The seats around the table: the server's seat masks turned into screen positions
// around the user, and a seat's controls, record and profile cleared when its player
// goes.
#include "base/text.h"

namespace quorral {
struct TableContext;

// 1, 2, 4 or 8: the only masks that name one seat.
constexpr bool IsSeatMask(int mask) {
  return mask == 1 || mask == 2 || mask == 4 || mask == 8;
}

// Where the player at a seat sits on the user's screen: 0 the user at the bottom, 1 left,
// 2 across (the partner), 3 right. A mask that names no single seat, or a user whose own
// seat is not known yet, is a run-time error.
int ScreenPosition(const TableContext& ctx, int seatMask);

// Whether the seat at a screen position shows a player (its name label has text).
bool SeatShowsPlayer(const TableContext& ctx, int position);

// Empties the seat's controls (ready mark, face, name, coins, level), the name of its
// player record and its profile, and frees the voice its player spoke with. The counts
// stay as they are.
void ClearSeat(TableContext& ctx, int position);

// The player at a screen position has gone: the seat is cleared, the seated count goes
// down by one when it showed a player, and the table is no longer ready for a hand.
void VacateSeat(TableContext& ctx, int position);

// Hour:minute:second of the time of day, without leading zeros, for the system lines.
Text TimeStamp(TableContext& ctx);
}  // namespace quorral
