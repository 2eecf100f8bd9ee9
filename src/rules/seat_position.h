#pragma once
// The server's seat masks turned into screen positions around the user.
namespace quorral {
struct RulesState;

// 1, 2, 4 or 8: the only masks that name one seat.
constexpr bool IsSeatMask(int mask) {
  return mask == 1 || mask == 2 || mask == 4 || mask == 8;
}

// Where the player at a seat sits on the user's screen: 0 the user at the bottom, 1 left,
// 2 across (the partner), 3 right. A mask that names no single seat, or a message about
// a seat before the user's own seat is known, is a run-time error.
int ScreenPositionOfSeat(const RulesState& r, int seatMask);
}  // namespace quorral
