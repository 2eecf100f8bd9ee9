/*
 * Animates the user's dealt cards one at a time from the deal point into the hand row, growing the
 * other players' face-down fans alongside and offering trump calls as cards arrive. Each run takes
 * a new dealAnimationRun number, and SlideCard waits between steps and returns false once
 * g_bDealing is cleared or that number changes, so a reset or a newer deal ends an older run at
 * its next step. A full deal of 12 clears g_bDealing and sends the round-over call packet through
 * SendDealDone. The tmrJiePai handler starts a run, and DealAnimation disables that timer as it
 * begins.
 */
#include "session/deal_animation.h"

#include <array>
#include <cmath>

#include "base/checked_index.h"
#include "base/waits.h"
#include "link/messages.h"
#include "link/send.h"
#include "media/dialogs.h"
#include "media/picture_loader.h"
#include "media/sound.h"
#include "session/session_context.h"
#include "table/call_buttons.h"
#include "table/card_faces.h"
#include "table/hand_display.h"
#include "table/turn_marks.h"

namespace quorral {

namespace {

constexpr int kFullDeal = 12;
constexpr int kSlideSteps = 10;
constexpr int kSlideStepMs = 20;
constexpr int kDealSoundVolume = 3000;

// The run this animation started as is still the current one: no table reset cleared
// the deal and no later deal started an animation of its own while this one waited.
bool StillCurrent(const SessionContext& ctx, int run) {
  return ctx.hand.g_bDealing && ctx.hand.dealAnimationRun == run;
}

// The other players' hands grow with the user's: h + 1 face-down cards each.
void ShowFans(SessionContext& ctx, int h) {
  MainFormModel& form = ctx.MainForm;
  const PictureTables& pictures = ctx.media.pictures;
  const std::array<const std::array<int, 21>*, 3> fans = {&pictures.leftFans, &pictures.topFans,
                                                          &pictures.rightFans};
  for (int q = 1; q <= 3; ++q) {
    ui::Element& fan = form.shanImage[q - 1];
    fan.stretch = false;
    // h is the entry just dealt, so entry 0 shows one card per fan; At throws past the 21 pictures
    // of a table.
    LoadPicture(ctx, fan, At(*fans[static_cast<std::size_t>(q - 1)], h, "the fan pictures"));
    fan.visible = true;
  }
  form.shanImage[1].left = 400 * ctx.table.g_fScaleX;
}

}  // namespace

bool SlideCard(SessionContext& ctx, int position, int slot, double x0, double y0, double x1,
               double y1) {
  const int run = ctx.hand.dealAnimationRun;
  ui::Element& picture = ctx.MainForm.cardImagesAt(position)[slot];
  for (int i = 0; i <= kSlideSteps; ++i) {
    // Step i lands i/10 of the way along: i = 5 from x 0 to 100 gives 50, and step 0 is the start
    // point itself.
    picture.moveTo(x0 + (x1 - x0) * i / kSlideSteps, y0 + (y1 - y0) * i / kSlideSteps);
    WaitMs(ctx, kSlideStepMs);
    if (!StillCurrent(ctx, run)) return false;
  }
  return true;
}

void DealAnimation(SessionContext& ctx, int n) {
  HandState& h = ctx.hand;
  MainFormModel& form = ctx.MainForm;
  const TableState& t = ctx.table;
  PlayerRecord& me = ctx.rules.g_Players[0];
  ctx.timers.tmrJiePai.setEnabled(false);
  h.g_bDealing = true;
  ++h.dealAnimationRun;

  for (int entry = 0; entry < n; ++entry) {
    const HandEntry& card = At(me.Cards, entry, "the cards of a hand");
    ShowCardFace(ctx, 0, card.Slot, FaceCode(card.Value));
    // The picture slot is the next free place on the row, counted by g_iDealtShown, not the entry
    // number.
    const int slot = h.g_iDealtShown;
    const double target = std::nearbyint(HandRowLeft(ctx, slot));
    // The card is seen on its way in, over the cards already dealt.
    ui::Element& picture = form.cardImage0[slot];
    picture.moveTo(t.g_iDealFromX, t.g_iHandTop);
    picture.visible = true;
    form.bringToFront(picture);
    // A stopped run returns at once, leaving g_bDealing and the other players' counts as the reset
    // or newer deal set them.
    if (!SlideCard(ctx, 0, slot, t.g_iDealFromX, t.g_iHandTop, target, t.g_iHandTop)) return;
    form.bringToFront(picture);
    PlayWave(ctx, "voices/sys010.wav", kDealSoundVolume);
    ShowFans(ctx, entry);

    ++h.g_iDealtShown;
    // The offer sees the row with this card already counted.
    if (h.g_bDealCallOpen) OfferCallsForCard(ctx, h.g_iDealtShown, entry);
    // The hand stays in order while it grows.
    SortHand(ctx, h.g_iDealtShown);
  }

  if (n == kFullDeal) {
    h.g_bDealing = false;
    SendDealDone(ctx);
  }
  // Set whenever the loop finishes, whatever n was.
  for (int p = 1; p <= 3; ++p) ctx.rules.g_Players[static_cast<std::size_t>(p)].CardCount = 12;
}

void SendDealDone(SessionContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  ctx.session.callClockRunning = false;
  form.ImageGuo.visible = false;
  form.ImageGuo.enabled = false;
  for (ui::Element* element : {&form.imgBaopaiKuang, &form.Time_Img, &form.Number})
    element->visible = false;
  ClearTurnMark(ctx);
  HideWaitNotice(ctx);

  wire::TrumpCallOut done;
  done.seatMask = ctx.rules.g_Players[0].SeatMask;
  done.subKind = wire::TrumpCall::RoundOver;  // 3: this client has finished dealing
  done.pairOrZero = 0;
  SendPacket(ctx, done.encode());
}

void tmrJiePai_Timer(SessionContext& ctx) {
  DealAnimation(ctx, ctx.rules.g_Players[0].CardCount);
}

}  // namespace quorral
