#pragma once
// The auxiliary windows that the table's buttons, keys and hovers open and close: the chat
// history (Talk) and quick phrases (huifu), the sound settings (VosSet), the score board
// (Score), the running tally (Hero) and the player information (Information). Each window
// arrives with its own work; the table already opens and closes them through here.
#include "base/input.h"

namespace quorral {
struct MediaContext;

// Table button 1: hidden when shown; otherwise shown top-most at its place over the table.
void ToggleChatWindow(MediaContext& ctx);
// Alt + C: shown top-most at its place over the table.
void ShowChatWindow(MediaContext& ctx);
void HideChatWindow(MediaContext& ctx);

// The two phrase pictures: in the chat window's place when that is shown, else toggled.
// The phrase file is read at the first showing.
void ToggleQuickPhrases(MediaContext& ctx);
void HideQuickPhrases(MediaContext& ctx);
// The chat windows' close marks (Label1) put them away; a left press on the background
// drags them.
void OnChatWindowMouse(MediaContext& ctx, const MouseEvent& event);
void OnQuickPhrasesWindowMouse(MediaContext& ctx, const MouseEvent& event);

// Table button 3: at the lower right of the table area, or hidden when shown.
void ToggleSoundSettings(MediaContext& ctx);
void HideSoundSettings(MediaContext& ctx);

// Table button 5: the latest hand's lines from the hand records, centred; or hidden.
void ToggleScoreBoard(MediaContext& ctx);
void HideScoreBoard(MediaContext& ctx);
// Table button 6: centred, or hidden when shown.
void ToggleTally(MediaContext& ctx);
void HideTally(MediaContext& ctx);
// A double-click on a row of the tally: the board of that hand (row r is hand r + 1) from
// the hand records, shown where the board last stood; with no row selected (-1) the board
// shows what it held.
void ShowEarlierHand(MediaContext& ctx, int row);

// The mouse over an avatar: the player at that screen position, when the seat has one and
// the window is not already up, beside the avatar (its places differ on the reduced table).
void ShowPlayerInformation(MediaContext& ctx, int position, bool reducedTable);
void HidePlayerInformation(MediaContext& ctx);

// The login: the tally's four running totals show nothing until the first hand is settled.
void ClearTallyTotals(MediaContext& ctx);
// Leaving the table: every face, name and list of the score board and the tally emptied,
// the running totals back to 0, both windows hidden.
void ClearResultWindows(MediaContext& ctx);

// The score board: a left press on its background drags it; a click on either corner
// picture (Image1) puts it away.
void OnScoreBoardBackgroundMouse(MediaContext& ctx, const MouseEvent& event);
void OnScoreBoardCloseMouse(MediaContext& ctx, const MouseEvent& event);
// The tally: a click on either corner picture puts it away. A click on the hand list
// (Num) or a result list (Grade) gives the other four lists its selected row and top
// row, a scroll its top row; a double-click shows the board of the selected hand.
void OnTallyCloseMouse(MediaContext& ctx, const MouseEvent& event);
void OnTallyListMouse(MediaContext& ctx, const MouseEvent& event);
}  // namespace quorral
