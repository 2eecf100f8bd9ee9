#pragma once
// The speech bubbles: one window per screen position that fades in beside the speaker
// with a chat phrase, stays a while, fades out and moves out of sight; made on first use
// and reused after. The windows themselves are media/speak_box_windows.h.
#include "base/text.h"

namespace quorral {
struct ChatContext;
class FrmSpeakBoxModel;

// Makes, shapes and places the bubble window of the position unless it exists already:
// out of sight beside its place, top-most and shown.
void CreateSpeakBox(ChatContext& ctx, int position);
// Tags the window as the bubble of the position and cuts it to that bubble's picture;
// false (and nothing done) when the position's bubble is open already.
bool ShapeSpeakBox(ChatContext& ctx, FrmSpeakBoxModel& window, int position);
// The window's constant opacity, 0..255; a value outside is not applied.
void SetWindowAlpha(FrmSpeakBoxModel& window, int alpha);
// Puts the window in or out of the band above all others, where it is.
void SetTopMost(FrmSpeakBoxModel& window, bool on);

// Shows a phrase in the position's bubble: its peak opacity (of 255), the opacity steps
// of the fade in and the fade out, and how long it stays at its peak, counted in the
// steps of the fade in (the counter climbs by the fade-in step each tick and the fade
// out starts once it passes peak + show time).
void ShowSpeakBox(ChatContext& ctx, int position, const Text& phrase, int peak, int fadeInStep,
                  int fadeOutStep, int showTime);

// One step of a bubble's fade (tmrFadeIn of each position's window).
void tmrFadeIn0_Timer(ChatContext& ctx);
void tmrFadeIn1_Timer(ChatContext& ctx);
void tmrFadeIn2_Timer(ChatContext& ctx);
void tmrFadeIn3_Timer(ChatContext& ctx);
}  // namespace quorral
