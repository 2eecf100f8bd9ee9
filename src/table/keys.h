#pragma once
// The table window's own keys: Esc (the exit dialog), F1 (the boss key: auto-play on and
// the table out of sight) and Alt + C (the chat window). The platform reports the keys
// pressed while the table window is the active window, whichever of its boxes has them.
#include "base/input.h"

namespace quorral {
struct TableContext;

// True when the key was one of the table's own, so that the box with the keys does not
// take it as typing too.
bool OnTableKey(TableContext& ctx, const KeyEvent& key);
// Alt + C, seen key by key: true at the key that completes it (the chat window's toggle).
bool CompletesAltC(TableContext& ctx, const KeyEvent& key);
// F1: every window over the table put away, auto-play and the hidden state on, the table
// and the lobby minimised. Restoring the table window ends both (OnTableResize).
void PressBossKey(TableContext& ctx);
}  // namespace quorral
