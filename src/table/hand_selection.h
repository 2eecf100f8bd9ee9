#pragma once
// Choosing cards of the user's hand. A card is selected exactly when its picture stands
// raised above the hand row; nothing else remembers the selection, so the play, the
// burial and the hints read it from the pictures.
#include "base/input.h"

namespace quorral {
struct TableContext;
namespace ui {
struct Element;
}

// The hand entry that cardImage0(slot) shows, or -1 when that picture is not a card of the
// hand (a card on the table, a picture no entry uses).
int HandEntryOfSlot(const TableContext& ctx, int slot);
bool IsRaised(const TableContext& ctx, const ui::Element& picture);
// Up by a fifth of the card's height above the row, and back down onto it.
void RaiseCard(TableContext& ctx, ui::Element& picture);
void LowerCard(TableContext& ctx, ui::Element& picture);
// Raises the cards of one suggestion of the hint list.
void RaiseSuggestion(TableContext& ctx, int suggestion);

// A press on one of the user's card pictures: the left button raises or lowers a card of
// the hand, the right one plays the raised cards (PlayByRightClick).
void OnHandCardMouse(TableContext& ctx, const MouseEvent& event);
// The right button on a card or the table plays as the play button does, on the user's turn.
void PlayByRightClick(TableContext& ctx);

// The hint button: the raised cards go down and the next suggestion goes up; on a lead,
// the last card of the hand. Repeated presses cycle through the suggestions.
void RaiseHint(TableContext& ctx);
// The clear button: every raised card of the hand back onto the row, during a hand.
void ClearSelection(TableContext& ctx);
}  // namespace quorral
