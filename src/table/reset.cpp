#include "table/reset.h"

#include <cmath>

#include "media/picture_catalogue.h"
#include "media/picture_loader.h"
#include "table/status_panel.h"
#include "table/table_context.h"
#include "table/turn_marks.h"

namespace quorral {

namespace {

// Anchors are whole pixels, rounded to the nearest with halves to even.
std::int16_t Whole(double value) {
  return static_cast<std::int16_t>(std::nearbyint(value));
}

void ResetHandStateFirst(TableContext& ctx) {
  SessionState& s = ctx.session;
  s.callClockRunning = false;
  s.callKittyTicks = 0;
  ctx.hand.g_iTotalPoints = 0;
  RulesState& r = ctx.rules;
  r.g_iPointsWon = 0;
  r.g_iPointCardCount = 0;
  s.g_iReconnectTries = 0;
  s.reconnectSeconds = 0;
}

void ResetHandStateSecond(TableContext& ctx) {
  RulesState& r = ctx.rules;
  TableState& t = ctx.table;
  HandState& h = ctx.hand;
  MainFormModel& form = ctx.MainForm;

  r.g_iTrumpRank = 0;
  r.g_iTrumpSuit = 0;
  r.g_bTrumpSuitKnown = false;
  r.g_bKittyTrump = false;
  r.g_lKittyTrumpCard = 0;

  h.g_bDealCallOpen = r.g_bCallMade = h.g_bLastWasCall = h.g_bLastWasCounter = false;
  h.g_bRoundOver = h.g_bPairNeeded = false;
  h.g_iCallerSeat = 0;
  r.g_iCallerPos = 0;
  h.g_iDealerSeat = 0;
  h.g_iLastSubKind = 0;
  h.g_bFirstRound = true;
  h.g_bCallIsCounter = true;
  h.g_iMyCallSuit = 10;
  r.g_iMyCallMask = 0;  // a call of an earlier hand says nothing about this one's follows
  h.g_bMyCounterSuit.fill(false);
  r.g_bMyCounterHeld.fill(false);
  r.g_iKittyPos = 5;
  h.counteringOpen = false;

  for (int j = 0; j <= 5; ++j) {
    form.imgJiaoZhu[j].visible = false;
    form.imgJiaoZhu[j].enabled = false;
  }
  r.g_bCallOffered.fill(false);
  r.offerCount = 0;

  h.g_iKittyCount = 0;
  h.g_bBuryMode = false;

  h.g_bMayPlay = h.g_bPlayButtons = false;
  h.g_iPlayNo = 0;
  h.g_iCardsOnTable = 0;
  for (TrickSlots* list : {&t.g_iTrickSlots, &t.g_iLastTrickSlots, &t.g_iPrevTrickSlots,
                           &t.g_iOlderTrickSlots, &r.g_iPlayedRank, &r.g_iPlayedSuit})
    *list = TrickSlots{};
  t.trickWinner = t.prevTrickWinner = kNoTrickWinner;
  t.g_iOppPlayBase.fill(0);
  t.g_iPlayedSlots.fill(0);
  r.playedCount = 0;
  r.g_iLeadKeys.fill(0);
  r.g_iLeadCount = 0;
  r.g_iLeadSuit = 0;
  r.g_bLeadIsTrump = false;
  r.g_bLeadTurn = false;

  r.g_iHintCount = 0;
  r.g_iHintSize = 0;
  r.g_iHintCursor = 0;
  r.g_bHintExact = true;
  h.hintPreRaised = false;

  h.g_bDealing = false;
}

}  // namespace

void ResetTable(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  TableState& t = ctx.table;
  RulesState& r = ctx.rules;
  const double sx = t.g_fScaleX, sy = t.g_fScaleY;
  const bool reduced = sx < 1.0f;

  // 1. Pop-ups. The chat window and the wait notice join them once they exist.
  for (ui::Element* speech : form.Speak) speech->visible = false;
  ctx.ChuPai.visible = false;

  // 2. Play anchors.
  const double anchors[4][2] = {{500, 415}, {250, 310}, {500, 190}, {774, 310}};
  for (int p = 0; p < 4; ++p) {
    r.g_Players[static_cast<std::size_t>(p)].PlayX = Whole(anchors[p][0] * sx);
    r.g_Players[static_cast<std::size_t>(p)].PlayY = Whole(anchors[p][1] * sy);
  }
  t.g_iHandTop = Whole(565 * sy);
  t.g_iHandLeft = Whole(346 * sx);
  t.g_iDealFromX = Whole(800 * sx);
  ctx.hand.g_iDealtShown = 0;
  t.g_iCallRowLeft = Whole(275 * sx);
  t.g_iCallRowTop = Whole(t.g_iHandTop - 90 * sy);

  // 3, 4, 5. Points, cards and fans.
  form.imgDeFen[0].visible = false;
  form.imgDeFen[0].width = 45 * sx;
  form.imgDeFen[0].height = 60 * sy;
  for (int j = 0; j <= 32; ++j) {
    ui::Element& mine = form.cardImage0[j];
    mine.visible = false;
    mine.enabled = true;
    mine.width = 90 * sx;
    mine.height = 120 * sy;
    form.cardImage1[j].visible = form.cardImage2[j].visible = form.cardImage3[j].visible = false;
  }
  for (ui::Element* fan : form.shanImage) fan->visible = false;

  // 6, 7.
  for (PlayerRecord& player : r.g_Players) player.CardCount = 0;
  ResetHandStateFirst(ctx);

  // 8, 9. Play buttons, and the view-kitty button just above their column.
  for (ui::Element* button : form.Operation) {
    button->visible = false;
    button->enabled = false;
  }
  ui::Element& viewKitty = form.imgKanDiPai;
  if (viewKitty.pictureId == 0) LoadPicture(ctx, viewKitty, design::kViewKitty);
  if (reduced) {
    viewKitty.width = 64 * sx;
    viewKitty.height = 26 * sy;
    viewKitty.stretch = true;
  }
  // Above the column's top button (恢复), a small gap apart: counted from the bottom
  // button by the button's width, it overlapped the column on both tables.
  viewKitty.moveTo(form.Operation[2].left, form.Operation[4].top - viewKitty.height - 4 * sy);
  viewKitty.visible = false;
  viewKitty.enabled = false;

  // 10. The call-button row and the pass button after it.
  const double callWidth = form.imgJiaoZhu[0].width;
  for (int j = 0; j <= 5; ++j)
    form.imgJiaoZhu[j].moveTo(t.g_iCallRowLeft + 1.1 * j * callWidth, t.g_iCallRowTop);
  if (form.ImageGuo.pictureId == 0) LoadPicture(ctx, form.ImageGuo, design::kPassCall);
  form.ImageGuo.moveTo(form.imgJiaoZhu[5].left + 1.25 * form.imgJiaoZhu[5].width,
                       form.imgJiaoZhu[5].top);
  form.imgJiaoZhu[6].visible = form.imgJiaoZhu[7].visible = false;

  // 11, 12.
  for (ui::Element* kitty : form.imgDiPai) kitty->visible = false;
  for (ui::Element* element :
       {&form.Time_Img, &form.Number, &form.imgBaopai, &form.ImageGuo, &form.TxtJiaoPai,
        &form.ImageGaiPai, &form.ImageZhuangJia, &form.imgBaopaiKuang})
    element->visible = false;
  ClearTurnMark(ctx);
  ClearTrickWinnerMark(ctx);

  // 13.
  if (reduced) {
    form.imgBaopaiKuang.moveTo(175 * sx, 450 * sx);
    form.ImageGaiPai.moveTo(450 * sx, 450 * sx);
    form.imgBaopai.moveTo(928 * sx, 96 * sy);
    form.bringToFront(form.imgBaopaiKuang);
    form.bringToFront(form.ImageGaiPai);
  }

  // 14. The score label just above the score picture.
  ui::Element& score = form.labScore;
  score.visible = false;
  score.text = u"总分：0";
  score.foreColor = {250, 232, 160};  // reads on the felt
  form.bringToFront(score);
  score.fontSize = reduced ? 12 : 15.75;
  score.height = reduced ? 20 : 26;  // a line of the label's font
  score.width = 120 * sx;

  // 15.
  ResetHandStateSecond(ctx);

  // 16. Three rows of point cards, fifteen pixels apart.
  for (int k = 0; k <= 23; ++k) {
    ui::Element& point = form.imgDeFen[k];
    point.visible = false;
    point.width = 45 * sx;
    point.height = 60 * sy;
    point.stretch = true;
    if (k == 0 || k == 6 || k == 12) {
      // The third row ends above the "总分" label, on both tables.
      point.moveTo(5 * sx, (k == 0 ? 490 : k == 6 ? 510 : 530) * sx);
    } else {
      point.moveTo(form.imgDeFen[k - 1].left + 15 * sx, form.imgDeFen[k - 1].top);
    }
  }

  // 17. The trump indicator and rank label on the trump panel.
  // The card sits in the panel's well, which the reduced panel scales with everything else.
  const double down = 60 * sy, step = (reduced ? 15 : 10) * sx;
  form.imgXianShiDiPai[0].moveTo(form.imgBaopai.left + 15 * sx, form.imgBaopai.top + down);
  form.imgXianShiDiPai[1].moveTo(form.imgXianShiDiPai[0].left + step, form.imgXianShiDiPai[0].top);
  form.lab_JiShu.moveTo(form.imgBaopai.left + 15 * sx, form.imgBaopai.top + down);
  for (ui::Element* element : {&form.imgXianShiDiPai[0], &form.imgXianShiDiPai[1], &form.lab_JiShu})
    element->visible = false;
  form.bringToFront(form.imgXianShiDiPai[0]);
  form.bringToFront(form.imgXianShiDiPai[1]);
  form.raiseRequested = true;

  // 18. The score picture above the user's avatar.
  if (form.imgJishu.pictureId == 0) LoadPicture(ctx, form.imgJishu, design::kScorePicture);
  // Above the turn ring round the portrait, which would otherwise cover its lower edge.
  form.imgJishu.moveTo(form.Tou[0].left - 10 * sx,
                       form.Tou[0].top - 1.2 * form.imgJishu.height - kRingMargin * sy);
  form.imgJishu.visible = true;
  // The score label above the score picture where the picture now stands (on the reduced
  // table the picture moves up, and a label placed before would hang off the bottom).
  score.left = form.imgJishu.left + 8 * sx;            // off the table's edge in both layouts
  score.top = form.imgJishu.top - 1.1 * score.height;  // the height is in pixels already

  // 19, 20.
  for (ui::Element* fan : form.shanImage) {
    fan->stretch = reduced;
    if (reduced) {
      fan->width = 129 * sx;
      fan->height = 129 * sy;
    }
  }
  if (reduced) {
    form.ImageZhuangJia.width = 54 * sx;
    form.ImageZhuangJia.height = 45 * sy;
    form.ImageZhuangJia.stretch = true;
  }
  // 21. The hand-details panel's values 2..5 are emptied here once it exists.

  // The status panel belongs to the hand: the next deal brings it back with its levels.
  ClearTableStatus(ctx);
}

}  // namespace quorral
