#pragma once
// The auxiliary windows of talk and sound that the table's buttons and keys open and close:
// the chat history (Talk), the quick phrases (huifu) and the sound settings (VosSet). The
// result windows open and close through media/result_windows.h.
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

}  // namespace quorral
