#pragma once
// The nine table buttons AnNiu(0..8) and the pictures and bars around them that answer the
// mouse: hover pictures, and what each button opens. The send button (0) belongs to the
// chat input and the start button (2) to the start of a hand; their hovers are here.
#include "base/input.h"
#include "base/window_model.h"

namespace quorral {
struct TableContext;

enum TableButton {
  kSendButton = 0,
  kChatButton = 1,
  kStartButton = 2,
  kSettingsButton = 3,
  kHideButton = 4,
  kScoreButton = 5,
  kTallyButton = 6,
  kHelpButton = 7,
  kExitButton = 8,
};

// The picture a table button shows, normally or under the mouse, from the button table;
// the start button has its start look until the first press or deal, its continue look after.
int TableButtonPicture(const TableContext& ctx, int button, bool hover);
// Hovers of every table button, and the clicks of buttons 1 and 3 to 8.
void OnTableButtonMouse(TableContext& ctx, const MouseEvent& event);
// Every table and play button back to its normal picture; the player information and the
// hand details put away (the mouse is over the bare table or the bottom bar).
void ShowButtonsIdle(TableContext& ctx);
// The hover look belongs to the one button under the mouse: moving onto a table, play or
// caption button takes it off every other of them (a quick move can skip the bare table
// between two buttons, and with it the move that would have put the first one back).
void ShowOtherButtonsIdle(TableContext& ctx, const ui::Element& keep);

// Button 8, the window's close button and Esc: the exit dialog, shown or put away; not
// while cards are being dealt.
void ToggleExitDialog(TableContext& ctx);
// Button 7: the game's information page in the desktop's browser (web addresses only).
void OpenHelpPage(TableContext& ctx);

// The bare table (Pic1) and the reduced background (Pic2): a press puts the pop-ups away,
// and the right button plays; moving over the table puts the buttons back to normal.
void OnTableAreaMouse(TableContext& ctx, const MouseEvent& event);
void OnReducedBackgroundMouse(TableContext& ctx, const MouseEvent& event);
// The bottom and top bars, the room strip and its two phrase pictures, the avatars (their
// hover; a click addresses the chat) and the score picture.
void OnBottomBarMouse(TableContext& ctx, const MouseEvent& event);
void OnTopBarMouse(TableContext& ctx, const MouseEvent& event);
void OnRoomStripMouse(TableContext& ctx, const MouseEvent& event);
void OnPhrasePictureMouse(TableContext& ctx, const MouseEvent& event);
void OnAvatarMouse(TableContext& ctx, const MouseEvent& event);
void OnScorePictureMouse(TableContext& ctx, const MouseEvent& event);
}  // namespace quorral
