#include "chat/speak_box.h"

#include <array>
#include <string>

#include "base/checked_index.h"
#include "base/trace.h"
#include "chat/chat_context.h"
#include "media/picture_loader.h"

namespace quorral {

namespace {

// Where each position's bubble stands from the table's corner, and where its phrase
// starts inside it: twips of the full-size table (15 to a pixel), scaled with the table.
struct Placement {
  double left, top;
  double textLeft, textTop;
};
constexpr std::array<Placement, 4> kPlacements = {{
    {1500, 8550, 260, 180},   // the user, tail down-left
    {1050, 3000, 570, 350},   // left, tail left
    {6150, 1050, 450, 620},   // across, tail up
    {11400, 3000, 270, 470},  // right, tail right
}};
constexpr double kTwipsPerPixel = 15;

double X(ChatContext& ctx, double twips) {
  return twips / kTwipsPerPixel * ctx.table.g_fScaleX;
}
double Y(ChatContext& ctx, double twips) {
  return twips / kTwipsPerPixel * ctx.table.g_fScaleY;
}

// The body of each bubble picture, the tail left out: the phrase wraps inside it.
struct Body {
  double right, bottom;
};
constexpr std::array<Body, 4> kBodies = {{{170, 70}, {170, 84}, {170, 84}, {156, 84}}};

FrmSpeakBoxModel& SpeakBoxAt(ChatContext& ctx, int position) {
  return At(ctx.frmSpeakBox, position, "speech bubble positions");
}

double TableLeft(ChatContext& ctx) {
  return ctx.MainForm.left + ctx.MainForm.Pic1.left;
}
double TableTop(ChatContext& ctx) {
  return ctx.MainForm.top + ctx.MainForm.Pic1.top;
}

void PlacePhrase(ChatContext& ctx, FrmSpeakBoxModel& box, int position) {
  const Placement& place = kPlacements[static_cast<std::size_t>(position)];
  const Body& body = kBodies[static_cast<std::size_t>(position)];
  const double left = X(ctx, place.textLeft);
  const double top = Y(ctx, place.textTop);
  box.labPhrase.place(left, top, body.right - left, body.bottom - top);
}

void FadeSpeakBox(ChatContext& ctx, int position) {
  FrmSpeakBoxModel& box = SpeakBoxAt(ctx, position);
  box.Step += box.FadeInStep;
  if (box.Step < box.Peak) SetWindowAlpha(box, box.Step);
  if (box.Step > box.Peak + box.ShowTime) {
    box.Peak -= box.FadeOutStep;
    SetWindowAlpha(box, box.Peak);
  }
  if (box.Peak <= 1) {
    ctx.timers[box.fadeTimer].setEnabled(false);
    box.labPhrase.text.clear();
    box.left = -2 * box.width;
    box.visible = false;  // as on creation: off the screen may still show at its edge
  }
}

}  // namespace

void CreateSpeakBox(ChatContext& ctx, int position) {
  FrmSpeakBoxModel& box = SpeakBoxAt(ctx, position);
  if (!ShapeSpeakBox(ctx, box, position)) return;
  box.labPhrase.text = u"  ";
  // Out of sight just beyond the table's edge, next to its place.
  const Placement& place = kPlacements[static_cast<std::size_t>(position)];
  if (position <= 1) {
    box.left = -box.width;
    box.top = TableTop(ctx) + Y(ctx, place.top);
  } else {
    box.left = TableLeft(ctx) + X(ctx, place.left);
    box.top = -box.height;
  }
  PlacePhrase(ctx, box, position);
  SetTopMost(box, true);
  // Out of sight is also hidden: a window manager may pull a managed window that lies
  // off the screen back onto its edge. The phrase shows it.
  box.visible = false;
}

bool ShapeSpeakBox(ChatContext& ctx, FrmSpeakBoxModel& window, int position) {
  const std::string tag = "speak" + std::to_string(position);
  for (const FrmSpeakBoxModel& box : ctx.frmSpeakBox)
    if (box.Tag == tag) return false;
  window.Tag = tag;
  ui::Element& bubble = At(window.imgSpeakBox, position, "speech bubble pictures");
  // The window takes the size of its picture, as the picture box measures it.
  window.picSplash.stretch = false;
  const bool measured = LoadPicture(ctx, window.picSplash, bubble.pictureId);
  window.width = measured ? window.picSplash.width : bubble.width;
  window.height = measured ? window.picSplash.height : bubble.height;
  window.picSplash.pictureId = 0;
  // The platform holds the pixels, so it traces the outline: every pixel that differs
  // from the picture's top-left one, the tail included.
  window.shapePicture = bubble.pictureId;
  for (ui::Element* picture : window.imgSpeakBox) picture->visible = picture == &bubble;
  bubble.moveTo(0, 0);
  return true;
}

void SetWindowAlpha(FrmSpeakBoxModel& window, int alpha) {
  if (alpha < 0 || alpha > 255) return;
  window.opacity = alpha;
}

void SetTopMost(FrmSpeakBoxModel& window, bool on) {
  window.topMost = on;
}

void ShowSpeakBox(ChatContext& ctx, int position, const Text& phrase, int peak, int fadeInStep,
                  int fadeOutStep, int showTime) {
  CreateSpeakBox(ctx, position);
  FrmSpeakBoxModel& box = SpeakBoxAt(ctx, position);
  const Placement& place = kPlacements[static_cast<std::size_t>(position)];
  box.left = TableLeft(ctx) + X(ctx, place.left);
  box.top = TableTop(ctx) + Y(ctx, place.top);
  box.labPhrase.text = phrase;
  Trace(ctx, "bubble", std::to_string(position) + " " + toUtf8(phrase));
  box.Peak = peak;
  box.FadeInStep = fadeInStep;
  box.FadeOutStep = fadeOutStep;
  box.ShowTime = showTime;
  box.Step = 0;
  // The fade starts from nothing, also on the first showing and after a restore left the
  // window opaque; and a bubble hidden with the table window comes back with the phrase.
  SetWindowAlpha(box, 0);
  box.visible = true;
  ctx.timers[box.fadeTimer].setEnabled(true);
}

void tmrFadeIn0_Timer(ChatContext& ctx) {
  FadeSpeakBox(ctx, 0);
}
void tmrFadeIn1_Timer(ChatContext& ctx) {
  FadeSpeakBox(ctx, 1);
}
void tmrFadeIn2_Timer(ChatContext& ctx) {
  FadeSpeakBox(ctx, 2);
}
void tmrFadeIn3_Timer(ChatContext& ctx) {
  FadeSpeakBox(ctx, 3);
}

}  // namespace quorral
