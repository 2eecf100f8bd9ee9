#pragma once
// Playing by keyboard while the chat line does not have the keys: Tab (Shift + Tab) takes
// the keys round the chat line, the hand and the row of call and pass buttons; Up and Down
// go between the hand and that row; Left and Right move the focus along a row; Space
// raises or lowers the focused card; Enter presses what the row's click would (the bury
// button or the play button under the hand, the focused call or pass button); H presses
// the hint button. Every press goes through the mouse's own route to the same handler as
// a click, so it makes the same checks, and a button that is not there to click is not
// pressed.
#include "base/input.h"

namespace quorral {
struct Context;

// True when the key was one of these and was taken here.
bool OnPlayKey(Context& ctx, const KeyEvent& key);
}  // namespace quorral
