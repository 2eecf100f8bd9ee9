#include "chat/speak_box.h"

namespace quorral {
// The bubbles arrive with their own work; until then a phrase shows in the chat lines only.
void CreateSpeakBox(ChatContext&, int) {}
void ShowSpeakBox(ChatContext&, int, const Text&, int, int, int, int) {}
}  // namespace quorral
