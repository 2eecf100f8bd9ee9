#pragma once
// Trump calling and countering as the user takes part: the call clock with its wait
// notice, the pass, the call buttons, and the texts and names the calling messages show.
#include "base/text.h"
#include "rules/seat_position.h"
#include "table/rank_text.h"

namespace quorral {
struct SessionContext;

// The name shown for the player at a screen position.
Text PlayerNameAt(const SessionContext& ctx, int position);
// The name of the player at a seat mask, or "-" for 0 (nobody named).
Text PlayerNameOfSeat(const SessionContext& ctx, int seatMask);

// Ten seconds (one while the table is hidden) on the call clock at the calling place,
// the pass button, and the wait notice for the call or counter.
void StartCallClock(SessionContext& ctx);
// Ends the user's part in the current calling step with a pass.
void SendCallPass(SessionContext& ctx);

// The user pressed the call button imgJiaoZhu(button): 0..3 a suit, 5 the jokers.
void OnCallButtonClick(SessionContext& ctx, int button);
// The user pressed the pass button ImageGuo.
void OnPassButtonClick(SessionContext& ctx);
}  // namespace quorral
