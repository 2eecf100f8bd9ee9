#pragma once
// The speech bubbles: one window per screen position that fades in beside the speaker
// with a chat phrase, stays a while, fades out and moves out of sight; made on first use
// and reused after.
#include "base/text.h"

namespace quorral {
struct ChatContext;

// Makes, shapes and places the bubble window of the position unless it exists already.
void CreateSpeakBox(ChatContext& ctx, int position);
// Shows a phrase in the position's bubble: its peak opacity (of 255), the opacity steps
// of the fade in and the fade out, and the milliseconds it stays at its peak.
void ShowSpeakBox(ChatContext& ctx, int position, const Text& phrase, int peak, int fadeInStep,
                  int fadeOutStep, int showMs);
}  // namespace quorral
