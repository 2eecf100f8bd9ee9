#include "media/pop_up_windows.h"

namespace quorral {
// The windows are built with the chat display, the sound settings and the score windows;
// until then the buttons that open them show nothing.
void ToggleChatWindow(MediaContext&) {}
void ShowChatWindow(MediaContext&) {}
void HideChatWindow(MediaContext&) {}
void ToggleQuickPhrases(MediaContext&) {}
void HideQuickPhrases(MediaContext&) {}
void ToggleSoundSettings(MediaContext&) {}
void HideSoundSettings(MediaContext&) {}
void ToggleScoreBoard(MediaContext&) {}
void HideScoreBoard(MediaContext&) {}
void ToggleTally(MediaContext&) {}
void HideTally(MediaContext&) {}
void ShowPlayerInformation(MediaContext&, int) {}
void HidePlayerInformation(MediaContext&) {}
}  // namespace quorral
