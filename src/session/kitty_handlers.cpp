// The kitty going to its taker: the others wait, the taker adds it to the hand and buries.
#include <algorithm>
#include <string>

#include "base/checked_index.h"
#include "media/dialogs.h"
#include "media/picture_loader.h"
#include "rules/card.h"
#include "session/calling.h"
#include "session/handlers.h"
#include "session/session_context.h"
#include "table/card_faces.h"
#include "table/hand_display.h"
#include "table/hand_selection.h"
#include "table/markers.h"

namespace quorral {

namespace {

constexpr int kKittySeconds = 15;
constexpr int kFirstKittySlot = 12;
constexpr int kKittyTrumpIndex = 3;  // the fourth kitty card decides a kitty-trump hand
constexpr int kTakerMarkers[3] = {400, 410, 420};  // one card seen edge-on: left, top, right
constexpr ui::Rgb kGreen{0, 255, 0};

// The calling is over: its buttons, clock, speech and call text leave the table.
void CloseCalling(SessionContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  form.imgBaopaiKuang.visible = false;
  form.ImageGuo.enabled = false;
  form.ImageGuo.visible = false;
  form.TxtJiaoPai.visible = false;
  ctx.session.callClockRunning = false;
  for (int i = 0; i < 6; ++i) {
    form.imgJiaoZhu[i].visible = false;
    form.imgJiaoZhu[i].enabled = false;
    ctx.rules.g_bCallOffered[static_cast<std::size_t>(i)] = false;
  }
  for (int i = 0; i < 3; ++i) form.Speak[i].visible = false;
}

void ShowKittyClock(SessionContext& ctx) {
  ctx.session.g_iCountdown = kKittySeconds;
  ctx.MainForm.Number.text = fromUtf8(std::to_string(kKittySeconds));
  ctx.MainForm.Number.foreColor = kGreen;
  ShowClock(ctx);
}

void OthersTakeKitty(SessionContext& ctx, int taker) {
  MainFormModel& form = ctx.MainForm;
  ShowWaitNotice(ctx, u"请等待玩家盖底牌……", u"");
  ui::Element& marker = form.shanImage[taker - 1];
  LoadPicture(ctx, marker, kTakerMarkers[taker - 1]);
  marker.visible = true;
  PlaceClock(ctx, ClockPhase::Kitty, taker);
  if (ctx.hand.g_iKittyCount == 1) PlaceDealerMarker(ctx, taker, /*firstKitty=*/true);
  // Everybody sees how long the taker has to bury.
  ShowKittyClock(ctx);
}

void UserTakesKitty(SessionContext& ctx, const wire::Kitty& kitty) {
  HandState& h = ctx.hand;
  RulesState& r = ctx.rules;
  MainFormModel& form = ctx.MainForm;
  PlayerRecord& me = r.g_Players[0];

  LowerHand(ctx);
  h.g_bBuryMode = true;
  h.g_bUserBuries = true;
  form.ImageGaiPai.visible = true;
  form.ImageGaiPai.enabled = true;

  PlaceClock(ctx, ClockPhase::Kitty, 0);
  if (h.g_iKittyCount == 1) PlaceDealerMarker(ctx, 0, /*firstKitty=*/true);
  // The kitty card decided the trump only at the first taking; a counter settled it since.
  if (h.g_iKittyCount > 1) r.g_bKittyTrump = false;

  const int n = static_cast<int>(kitty.cards.size());
  for (int j = 0; j < n; ++j) {
    const int entry = kFirstKittySlot + j;
    const auto code = static_cast<CardValue>(kitty.cards[static_cast<std::size_t>(j)]);
    HandEntry& card = At(me.Cards, entry, "the cards of a hand");
    card.Value = code;
    card.Slot = static_cast<std::int16_t>(entry);
    ShowCardFace(ctx, 0, entry, FaceCode(code));
    ui::Element& picture = form.cardImage0[entry];
    picture.stretch = true;
    picture.moveTo(HandRowLeft(ctx, entry), ctx.table.g_iHandTop - picture.height / 5);
    if (r.g_bKittyTrump && h.g_iKittyCount == 1 && j == kKittyTrumpIndex)
      r.g_lKittyTrumpCard = code;
  }
  me.CardCount = static_cast<std::int16_t>(kFirstKittySlot + n);

  // The new cards stand raised in the grown row; the sort carries them to their places.
  LayOutHand(ctx, me.CardCount);
  if (r.g_bKittyTrump) {
    SortHandKittyTrump(ctx, me.CardCount);
    // The turned-up card went to the front face down and put down; it came with the kitty
    // all the same, and the raised cards are the ones a burial at once gives back.
    for (const HandEntry& entry : HeldCards(me))
      if (std::ranges::find(kitty.cards, static_cast<std::uint32_t>(entry.Value)) !=
          kitty.cards.end())
        RaiseCard(ctx, form.cardImage0[entry.Slot]);
  } else {
    SortHand(ctx, me.CardCount);
  }
  ShowKittyClock(ctx);
}

}  // namespace

void OnKitty(SessionContext& ctx, const wire::Kitty& kitty) {
  HandState& h = ctx.hand;
  SessionState& s = ctx.session;
  const int taker = ScreenPositionOfSeat(ctx.rules, kitty.taker);

  CloseCalling(ctx);
  ctx.rules.g_iKittyPos = static_cast<std::int16_t>(taker);
  h.g_bUserBuries = false;
  s.kittyClockRunning = true;
  s.callKittyTicks = 0;
  const bool firstOfHand = h.g_iKittyCount == 0;
  ++h.g_iKittyCount;
  h.g_bLastWasCall = false;
  h.g_bLastWasCounter = false;

  if (firstOfHand) ctx.frmMingXi.lbMingXi[4].text = PlayerNameAt(ctx, taker);

  if (taker != 0) {
    OthersTakeKitty(ctx, taker);
  } else {
    UserTakesKitty(ctx, kitty);
  }
}

}  // namespace quorral
