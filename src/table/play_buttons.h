#pragma once
// The five play buttons Operation(0..4): play, hint, (the anchor of the view-kitty
// button), last trick and clear. They act only while the user is logged in.
#include "base/input.h"
#include "base/window_model.h"

namespace quorral {
struct TableContext;

// Hover pictures and clicks of the play buttons.
void OnPlayButtonMouse(TableContext& ctx, const MouseEvent& event);
// Operation(0), also pressed by the right click: the raised cards are judged and played;
// the play clock then makes no move for the user, and its time-outs count from none again.
void PressPlayButton(TableContext& ctx);
// Operation(3): the trick before the current one stands on the table for two seconds.
void ShowLastTrick(TableContext& ctx);
// The end of that view (the Timerformer tick): the current trick is back.
void EndLastTrickView(TableContext& ctx);
// Every play button back to its normal picture, but `keep` when it is one of them.
void ShowPlayButtonsIdle(TableContext& ctx, const ui::Element* keep = nullptr);
}  // namespace quorral
