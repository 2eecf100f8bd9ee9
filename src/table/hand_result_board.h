#pragma once
// The settlement of a hand as the server computed it: the score board's columns, the kitty
// face up, the running tally, each player's wins, losses and coins, then the table
// waiting for the next hand with the ready clock running.
#include <cstdint>
#include <string>

#include "base/text.h"
#include "link/messages.h"

namespace quorral {
struct TableContext;

// The text with spaces in front of it up to `width` characters; a longer text as it is.
Text PadLeft(const Text& text, int width);

// The hand-end sound (a path in the shared sound folder) for the user's result of the
// hand: the win sound above zero, the other one otherwise.
std::string HandEndSound(std::int64_t userResult);

// Refuses a result the table cannot show, with RunTimeError and before anything changes:
// more kitty cards than the kitty display holds, a kitty card without a face, a block
// whose seat is not a seated player or is named twice, a total of points above what the
// hand's total holds, and a coin figure the running tally cannot take.
void CheckHandResult(const TableContext& ctx, const wire::HandResult& result);

// Fills the score board, the kitty display, the tally, the seats' coins and
// g_iTotalPoints from the result; shows the board unless the computer plays for the user;
// marks the hand finished and starts the ready clock (not for a spectator); plays the
// hand-end sound and writes the board into the hand records. Checks the result first, as
// CheckHandResult does.
void ShowHandResult(TableContext& ctx, const wire::HandResult& result);

// The system line that announces the next hand, between hands only.
inline constexpr char16_t kNextHandSoonLine[] = u"游戏将在15秒内开始";
// The next hand is dealt: its announcement leaves the system lines, the chat stays.
void ClearNextHandSoonLine(TableContext& ctx);

}  // namespace quorral
