#pragma once
// Where the table window's keys go when the chat line does not have them: to the user's
// hand, with a focus on one card that Left and Right move, or to the row of call and pass
// buttons over it. The model's focus names the card picture or the button that has the
// keys (the view draws a frame round it); TableState keeps the row and the hand entry, so
// the focus follows its card when the hand is sorted or shortened.
#include "table/table_state.h"

namespace quorral {
struct TableContext;
namespace ui {
struct Element;
}

// The hand can take the keys: it holds cards and none is on its way in.
bool HandTakesKeys(const TableContext& ctx);
// The hand entry the keyboard focus is on while the hand has the keys, else -1. (What a
// screen reader names as the focused card.)
int FocusedHandEntry(const TableContext& ctx);
// The call or pass button the keys are on, or nullptr when the offers do not have them.
ui::Element* FocusedOffer(TableContext& ctx);

// Tab (Shift + Tab backwards): the keys go round the chat line, the hand and the offers,
// passing over a row that cannot take them. False when no other row can.
bool MoveKeysToNextRow(TableContext& ctx, bool backwards);
// Up and Down: from the hand to the offers over it and back. False when there is no row.
bool MoveKeysToRow(TableContext& ctx, KeyRow row);
// Left and Right: the focus one card or one button along its row, stopping at the ends.
void MoveKeyFocusAlongRow(TableContext& ctx, int step);

// Keeps the focus on something that is there, after whatever the last event changed: a
// hand being dealt has no focus, one that lost cards keeps it on the nearest card left,
// offers that went away hand the keys back to the hand. A click into the chat line has
// given it the keys; the row follows.
void AimKeyFocus(TableContext& ctx);
}  // namespace quorral
