/*
 * Builds and resets the four speech-bubble windows and stops or hides them for the table window.
 * Each window gets its own fade timer by position. It gets four bubble pictures sized to the first
 * bubble picture's measured range, and a phrase label drawn over them. The free functions act on
 * every window in the context. Only UnloadSpeakBoxes checks whether a window is open, and it stops
 * the window's timer before resetting it, since unload leaves the timer alone.
 */
#include "media/speak_box_windows.h"

#include "base/checked_index.h"
#include "media/media_context.h"
#include "media/picture_catalogue.h"

namespace quorral {

using ui::ElementKind;

namespace {

// Indexed by table position, so positions 0..3 each fade on a timer of their own.
constexpr std::array<TimerId, 4> kFadeTimers = {TimerId::tmrFadeIn0, TimerId::tmrFadeIn1,
                                                TimerId::tmrFadeIn2, TimerId::tmrFadeIn3};

constexpr ui::Rgb kPhraseInk{30, 40, 70};

}  // namespace

FrmSpeakBoxModel::FrmSpeakBoxModel(int tablePosition)
    : WindowModel("frmSpeakBox" + std::to_string(tablePosition)),
      position(tablePosition),
      fadeTimer(At(kFadeTimers, tablePosition, "speech bubble positions")),
      imgSpeakBox(addFamily("imgSpeakBox", 4, ElementKind::Picture)),
      picSplash(add("picSplash", 0, ElementKind::Picture)),
      labPhrase(add("labPhrase", 0, ElementKind::Label)) {
  // The bubble pictures are the window's own, as a form holds them from its design.
  const PictureRange* range = FindPictureRange(design::kChatBubble);
  // All four bubbles share the size of the range's first picture and sit at the window's origin;
  // unload keeps them hidden until the chat picks one.
  for (int i = 0; i < 4; ++i) {
    imgSpeakBox[i].pictureId = design::kChatBubble + i;
    imgSpeakBox[i].place(0, 0, range->width, range->height);
  }
  labPhrase.foreColor = kPhraseInk;
  // Raised after the bubbles are placed so the phrase draws over whichever bubble shows.
  bringToFront(labPhrase);
  // A new window starts in exactly the never-opened state that leaving the table returns it to.
  unload();
}

void FrmSpeakBoxModel::unload() {
  caption = kSpeakBoxCaption;
  Tag.clear();
  visible = false;
  topMost = false;
  opacity = 255;
  shape.clear();
  shapePicture = 0;
  left = top = width = height = 0;
  for (ui::Element* bubble : imgSpeakBox) bubble->visible = false;
  picSplash.visible = false;
  picSplash.pictureId = 0;
  labPhrase.text.clear();
  // Zeroing the fade counters means a reopened bubble starts its fade from the beginning rather
  // than where an earlier one stopped.
  Step = Peak = FadeInStep = FadeOutStep = ShowTime = 0;
}

void HideSpeakBoxes(MediaContext& ctx) {
  for (FrmSpeakBoxModel& box : ctx.frmSpeakBox) box.visible = false;
}

void StopSpeakBoxes(MediaContext& ctx) {
  for (FrmSpeakBoxModel& box : ctx.frmSpeakBox) {
    ctx.timers[box.fadeTimer].setEnabled(false);
    box.opacity = 255;
    box.visible = false;
  }
}

void UnloadSpeakBoxes(MediaContext& ctx) {
  for (FrmSpeakBoxModel& box : ctx.frmSpeakBox) {
    if (!box.isOpen()) continue;
    ctx.timers[box.fadeTimer].setEnabled(false);
    box.unload();
  }
}

}  // namespace quorral
