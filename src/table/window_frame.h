#pragma once
// The mouse on the table window's own frame: the caption buttons, the drag bar and the
// bare background between the elements.
#include "base/input.h"

namespace quorral {
struct TableContext;

enum class CaptionButton { Minimise, Close };

// Element 0 of the button's family is the visible button; 1..3 hold its normal, hover
// and pressed pictures.
void OnCaptionButtonMouse(TableContext& ctx, CaptionButton which, const MouseEvent& event);
void OnDragBarMouse(TableContext& ctx, const MouseEvent& event);
void OnTableBackgroundMouse(TableContext& ctx, const MouseEvent& event);
// Both caption buttons back to their normal pictures.
void ShowChromeIdle(TableContext& ctx);
}  // namespace quorral
