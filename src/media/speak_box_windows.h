#pragma once
// The speech-bubble windows "speakbox": one per table position, a borderless window cut to
// the shape of its bubble picture. The chat fills and fades them (chat/speak_box.h); the
// table window hides them when it is minimised or restored, and leaving the table unloads
// them. Places inside the window are in pixels.
#include <array>
#include <string>

#include "base/timer.h"
#include "base/window_model.h"

namespace quorral {
struct MediaContext;

inline constexpr char16_t kSpeakBoxCaption[] = u"speakbox";

class FrmSpeakBoxModel : public ui::WindowModel {
 public:
  explicit FrmSpeakBoxModel(int tablePosition);

  // Takes the window back to the state of one never opened: hidden, unshaped, fade
  // stopped. The fade timer is the caller's to stop (it lives with the other timers).
  void unload();
  bool isOpen() const { return !Tag.empty(); }

  const int position;
  const TimerId fadeTimer;  // this window's tmrFadeIn
  ui::Family imgSpeakBox;   // 0..3: the bubbles, tails down-left, left, up and right
  ui::Element& picSplash;   // measures the bubble picture the window is cut to
  ui::Element& labPhrase;   // the phrase
  // "speak" and the position digit while the window is open (made and shaped), else empty.
  std::string Tag;

  // The fade: the step counter climbs by the fade-in step each tick and the opacity with
  // it up to the peak; once the counter passes peak + show time the peak falls by the
  // fade-out step each tick, and the opacity with it, until the bubble goes out of sight.
  int Step = 0;
  int Peak = 0;
  int FadeInStep = 0;
  int FadeOutStep = 0;
  int ShowTime = 0;
};

using SpeakBoxes = std::array<FrmSpeakBoxModel, 4>;

// The table window was minimised: every bubble is hidden (a running fade goes on unseen).
void HideSpeakBoxes(MediaContext& ctx);
// The table window came back: every bubble stops fading, turns opaque again and is hidden.
void StopSpeakBoxes(MediaContext& ctx);
// Leaving the table: every open bubble is unloaded.
void UnloadSpeakBoxes(MediaContext& ctx);
}  // namespace quorral
