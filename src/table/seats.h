#pragma once
// The seats around the table: the server's seat masks turned into screen positions
// around the user, and a seat's controls, record and profile cleared when its player
// goes.
#include "base/text.h"
#include "rules/seat_position.h"

namespace quorral {
struct TableContext;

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
