#pragma once
// The auxiliary windows that the table's buttons, keys and hovers open and close: the chat
// history (Talk) and quick phrases (huifu), the sound settings (VosSet), the score board
// (Score), the running tally (Hero) and the player information (Information). Each window
// arrives with its own work; the table already opens and closes them through here.
namespace quorral {
struct MediaContext;

// Table button 1: hidden when shown; otherwise shown top-most at its place over the table.
void ToggleChatWindow(MediaContext& ctx);
// Alt + C: shown top-most at its place over the table.
void ShowChatWindow(MediaContext& ctx);
void HideChatWindow(MediaContext& ctx);

// The two phrase pictures: in the chat window's place when that is shown, else toggled.
void ToggleQuickPhrases(MediaContext& ctx);
void HideQuickPhrases(MediaContext& ctx);

// Table button 3: at the lower right of the table area, or hidden when shown.
void ToggleSoundSettings(MediaContext& ctx);
void HideSoundSettings(MediaContext& ctx);

// Table button 5: the latest hand's lines from the hand records, centred; or hidden.
void ToggleScoreBoard(MediaContext& ctx);
void HideScoreBoard(MediaContext& ctx);
// Table button 6: centred, or hidden when shown.
void ToggleTally(MediaContext& ctx);
void HideTally(MediaContext& ctx);

// The mouse over an avatar: the player at that screen position, when the seat has one and
// the window is not already up, beside the avatar.
void ShowPlayerInformation(MediaContext& ctx, int position);
void HidePlayerInformation(MediaContext& ctx);
}  // namespace quorral
