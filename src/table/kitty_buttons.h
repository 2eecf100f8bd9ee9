#pragma once
// The kitty on the table: the bury button ImageGaiPai, which buries the six raised cards,
// and the view-kitty button imgKanDiPai, which shows the six the user last buried.
#include "base/input.h"

namespace quorral {
struct TableContext;

// Pressed and released pictures of the bury button, and its click.
void OnBuryButtonMouse(TableContext& ctx, const MouseEvent& event);
// Buries exactly six raised cards: sends them, keeps the other twelve as the hand and
// sorts it. Any other number of raised cards is refused with a notice.
void PressBuryButton(TableContext& ctx);
// The six buried cards fanned out over the table for three seconds.
void ViewKitty(TableContext& ctx);
}  // namespace quorral
