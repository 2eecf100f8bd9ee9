// The deal, trump calls and counters as the server announces them.
#include <string>

#include "base/checked_index.h"
#include "link/lobby.h"
#include "media/dialogs.h"
#include "media/picture_loader.h"
#include "media/pop_up_windows.h"
#include "rules/card.h"
#include "session/calling.h"
#include "session/handlers.h"
#include "session/session_context.h"
#include "table/call_buttons.h"
#include "table/hand_result_board.h"
#include "table/markers.h"
#include "table/reset.h"
#include "table/status_panel.h"

namespace quorral {

namespace {

constexpr int kFullDeal = 12;
constexpr int kContinuePicture = 6;  // the ready button's "continue" entry of the button table

// Hand 1 of a session has no dealer yet and no countering.
bool LaterHand(const HandState& h) {
  return h.g_iHandCounter > 1;
}

bool UserIsDealer(const SessionContext& ctx) {
  return ctx.hand.g_iDealerSeat == ctx.rules.g_Players[0].SeatMask;
}

int UserCardCount(const SessionContext& ctx) {
  return ctx.rules.g_Players[0].CardCount;
}

// The wait notices ask the user to wait for the others. When calls are offered, the user
// is the one to answer: the notice the call clock put up goes.
bool OfferUsersCalls(SessionContext& ctx, bool offered) {
  if (offered) HideWaitNotice(ctx);
  return offered;
}

void HideCallDisplay(SessionContext& ctx) {
  for (int i = 0; i <= 7; ++i) {
    ctx.MainForm.imgJiaoZhu[i].visible = false;
    ctx.MainForm.imgJiaoZhu[i].enabled = false;
  }
}

// A face of the called-card display, from the card-face table.
void ShowCalledFace(SessionContext& ctx, ui::Element& element, int faceCode) {
  if (!FaceCodeHasPicture(faceCode))
    throw RunTimeError("the called card has no picture: face " + std::to_string(faceCode));
  LoadPicture(ctx, element, At(ctx.media.pictures.cardFaces, faceCode, "the card faces"));
}

void PlaceDealerMarkerInFront(SessionContext& ctx, int position) {
  PlaceDealerMarker(ctx, position, /*firstKitty=*/false);
  ctx.MainForm.bringToFront(ctx.MainForm.ImageZhuangJia);
}

// Stores the user's cards, gives every record the same slots, fills the hand-details
// panel and starts the animation's timer.
void ReceiveDeal(SessionContext& ctx, const wire::Deal& deal) {
  RulesState& r = ctx.rules;
  MainFormModel& form = ctx.MainForm;
  PlayerRecord& me = r.g_Players[0];
  const int n = static_cast<int>(deal.cards.size());

  me.CardCount = 0;
  for (int i = 0; i < n; ++i) {
    const auto entry = static_cast<std::size_t>(i);
    me.Cards[entry].Value = static_cast<CardValue>(deal.cards[entry]);
    for (PlayerRecord& player : r.g_Players)
      player.Cards[entry].Slot = static_cast<std::int16_t>(i);
    form.cardImage0[i].stretch = true;
    ++me.CardCount;
  }
  for (int p = 1; p <= 3; ++p)
    r.g_Players[static_cast<std::size_t>(p)].CardCount = static_cast<std::int16_t>(n);

  ui::Family& details = ctx.frmMingXi.lbMingXi;
  details[0].text = LevelText(deal.ownLevel);
  details[1].text = LevelText(deal.otherLevel);
  details[3].text = u"0";
  details[4].text = PlayerNameOfSeat(ctx, deal.dealer);

  ctx.timers.tmrJiePai.setEnabled(true);
  form.imgBaopaiKuang.visible = true;
}

// Sub-kinds 1 and 2: a call or a counter stands.
void OnCallOrCounter(SessionContext& ctx, const wire::TrumpCall& call) {
  HandState& h = ctx.hand;
  RulesState& r = ctx.rules;
  MainFormModel& form = ctx.MainForm;
  const bool counter = call.subKind == wire::TrumpCall::Counter;
  // Every seat the message names is checked before anything changes.
  const int callerPos = ScreenPositionOfSeat(r, call.player);
  const int dealerPos = call.dealer != 0 ? ScreenPositionOfSeat(r, call.dealer) : -1;
  const Text dealerName = PlayerNameOfSeat(ctx, call.dealer);
  const Text shownByName = PlayerNameOfSeat(ctx, call.shownBy);
  const bool byUser = callerPos == 0;

  r.g_bCallMade = true;
  if (counter) {
    h.g_bLastWasCounter = true;
  } else {
    h.g_bLastWasCall = true;
  }
  h.g_iCallerSeat = call.player;
  h.g_iDealerSeat = call.dealer;
  r.g_iCallerPos = static_cast<std::int16_t>(callerPos);
  h.g_bDealCallOpen = false;
  h.g_bPairNeeded = LaterHand(h) && UserIsDealer(ctx) && h.g_bRoundOver;
  HideCallDisplay(ctx);

  // The user's own call record: a counter of the user's that somebody else's call
  // overtook is forgotten; one the server confirms may not be offered again.
  const bool mySuitPending = h.g_iMyCallSuit >= 0 && h.g_iMyCallSuit < 4 &&
                             h.g_bMyCounterSuit[static_cast<std::size_t>(h.g_iMyCallSuit)];
  if (!byUser) {
    if (mySuitPending) {
      h.g_bMyCounterSuit[static_cast<std::size_t>(h.g_iMyCallSuit)] = false;
      h.g_iMyCallSuit = 10;
    }
  } else {
    h.g_bCallIsCounter = false;
    if (mySuitPending) r.g_bMyCounterHeld[static_cast<std::size_t>(h.g_iMyCallSuit)] = true;
  }

  if (!counter) h.g_bFirstRound = false;
  if (!byUser && r.g_iKittyPos != 0) h.g_bCallIsCounter = true;
  form.ImageGuo.visible = false;

  // After the calling round of a later hand, a call or counter by somebody else gives the
  // user a turn to counter it.
  if (!byUser && LaterHand(h) && h.g_bRoundOver) {
    StartCallClock(ctx);
    const bool mayCounter = h.g_iKittyCount > 0 || UserIsDealer(ctx);
    if (!(mayCounter && OfferUsersCalls(ctx, OfferCalls(ctx, UserCardCount(ctx)))))
      SendCallPass(ctx);
  }

  ctx.session.readyClockRunning = false;
  h.g_iLastSubKind = call.subKind;
  if (byUser) {
    r.g_iMyCallMask = static_cast<std::int16_t>(
        h.g_iMyCallSuit >= 0 && h.g_iMyCallSuit < 4 ? 1 << h.g_iMyCallSuit : 0);
  }
  if (callerPos != 0) PlaceSpeech(ctx, callerPos);

  // The called card: a back for the others; the caller sees the card it showed.
  ui::Element& first = form.imgJiaoZhu[6];
  ui::Element& second = form.imgJiaoZhu[7];
  int firstFace = kCardBackFace, secondFace = kCardBackFace;
  if (byUser) {
    const int suitIndex = SeatIndex(h.g_iMyCallBit);
    const int rankFace = suitIndex * 16 + (r.g_iTrumpRank == 2 ? 15 : r.g_iTrumpRank);
    if (!counter && call.cardBackForCaller != 3) firstFace = rankFace;
    if (counter) {
      if (h.g_iMyCallBit == 0) {
        firstFace = 16;
        secondFace = 17;
      } else {
        // Diamonds and hearts pair with the big joker, clubs and spades with the small one.
        firstFace = rankFace;
        secondFace = (suitIndex == 1 || suitIndex == 3) ? 16 : 17;
      }
    }
  }
  ShowCalledFace(ctx, first, firstFace);
  PlaceCalledCard(ctx, callerPos, counter);
  first.visible = true;
  form.bringToFront(first);
  if (counter) {
    ShowCalledFace(ctx, second, secondFace);
    second.visible = true;
    form.bringToFront(second);
  }
  if (dealerPos >= 0) PlaceDealerMarkerInFront(ctx, dealerPos);

  ui::Family& details = ctx.frmMingXi.lbMingXi;
  details[3].text = fromUtf8(std::to_string(call.counters));
  details[4].text = dealerName;
  details[5].text = shownByName;
  if (!byUser && h.g_bRoundOver) HideWaitNotice(ctx);
  ShowTableStatus(ctx);  // the call names the dealer (in the first hand, the caller)
}

// Sub-kind 3: every player has finished dealing; who may still call or counter answers.
void OnCallingRoundOver(SessionContext& ctx) {
  HandState& h = ctx.hand;
  RulesState& r = ctx.rules;
  h.g_bRoundOver = true;
  if (!r.g_bCallMade) {
    StartCallClock(ctx);
    if (!OfferUsersCalls(ctx, OfferCalls(ctx, UserCardCount(ctx)))) SendCallPass(ctx);
  } else if (!LaterHand(h)) {
    // No countering in the first hand: everybody but the caller passes at once.
    if (r.g_iCallerPos != 0) SendCallPass(ctx);
  } else {
    StartCallClock(ctx);
    if (!(UserIsDealer(ctx) && OfferUsersCalls(ctx, OfferCalls(ctx, UserCardCount(ctx)))))
      SendCallPass(ctx);
  }
}

// Sub-kind 4: nobody called; a kitty card decides the trump.
void OnKittyTrumpMode(SessionContext& ctx, const wire::TrumpCall& call) {
  HandState& h = ctx.hand;
  RulesState& r = ctx.rules;
  MainFormModel& form = ctx.MainForm;
  const int callerPos = ScreenPositionOfSeat(r, call.player);
  const Text dealerName = PlayerNameOfSeat(ctx, call.dealer);
  const Text shownByName = PlayerNameOfSeat(ctx, call.shownBy);

  r.g_bCallMade = true;
  h.g_bFirstRound = true;
  h.g_bPairNeeded = true;
  h.g_bCallIsCounter = true;
  r.g_bKittyTrump = true;
  h.g_bDealCallOpen = false;
  h.g_iCallerSeat = call.player;
  h.g_iDealerSeat = call.dealer;
  r.g_iCallerPos = static_cast<std::int16_t>(callerPos);

  ctx.session.readyClockRunning = false;
  HideCallDisplay(ctx);
  for (int i = 0; i < 3; ++i) form.Speak[i].visible = false;
  ui::Element& called = form.imgJiaoZhu[6];
  ShowCalledFace(ctx, called, kCardBackFace);
  PlaceCalledCard(ctx, callerPos, /*pair=*/false);
  called.visible = true;
  form.bringToFront(called);

  ui::Family& details = ctx.frmMingXi.lbMingXi;
  details[3].text = fromUtf8(std::to_string(call.counters));
  details[4].text = dealerName;
  details[5].text = shownByName;
  ShowTableStatus(ctx);
}

}  // namespace

void OnDeal(SessionContext& ctx, const wire::Deal& deal) {
  HandState& h = ctx.hand;
  RulesState& r = ctx.rules;
  SessionState& s = ctx.session;
  MainFormModel& form = ctx.MainForm;
  const int dealerPos = deal.dealer != 0 ? ScreenPositionOfSeat(r, deal.dealer) : -1;

  h.g_bMayPlay = false;
  if (deal.cardCount == kFullDeal) {
    ResetTable(ctx);
    ++h.g_iHandCounter;
    // The last hand's board would cover the deal, the call buttons and the kitty; 积分
    // brings it back.
    HideScoreBoard(ctx);
    ClearNextHandSoonLine(ctx);
  }
  LoadPicture(ctx, form.AnNiu[2], ctx.media.pictures.buttons[kContinuePicture]);
  ctx.table.readyShowsStart = false;

  ui::Family& details = ctx.frmMingXi.lbMingXi;
  if (h.g_iHandCounter < 2) {
    details[0].text = u"2";
    details[1].text = u"2";
    form.ImageZhuangJia.visible = false;
  } else {
    details[0].text = LevelText(deal.ownLevel);
    details[1].text = LevelText(deal.otherLevel);
    if (dealerPos >= 0) {
      PlaceDealerMarkerInFront(ctx, dealerPos);
    } else {
      form.ImageZhuangJia.visible = false;
    }
  }

  NotifyLobby(ctx, kLobbyHandDealt);
  ctx.timers.TimerKeepAlive.setEnabled(false);
  CloseExitDialog(ctx);
  s.readyClockRunning = false;
  s.playClockRunning = false;

  ctx.table.g_bButtonPressed[2] = true;  // no ready during a hand
  for (int p = 0; p < 4; ++p) form.OK[p].visible = false;

  r.g_iTrumpRank = deal.rankPlayed;
  h.g_iDealerSeat = deal.dealer;
  h.g_bDealCallOpen = true;
  ReceiveDeal(ctx, deal);

  s.g_bHandActive = true;
  h.lastTrickAllowed = true;
  form.labScore.visible = true;
  for (int i : {3, 4}) {
    form.Operation[i].visible = true;
    form.Operation[i].enabled = true;
  }
  form.imgKanDiPai.visible = false;
  form.imgKanDiPai.enabled = false;
  form.imgBaopai.visible = true;
  form.lab_JiShu.text = RankText(deal.rankPlayed);
  form.lab_JiShu.visible = true;
  SetTeamLevels(ctx, deal.ownLevel, deal.otherLevel);
  ShowTableStatus(ctx);
}

void OnTrumpCall(SessionContext& ctx, const wire::TrumpCall& call) {
  switch (call.subKind) {
    case wire::TrumpCall::Call:
    case wire::TrumpCall::Counter: OnCallOrCounter(ctx, call); break;
    case wire::TrumpCall::RoundOver: OnCallingRoundOver(ctx); break;
    case wire::TrumpCall::KittyTrump: OnKittyTrumpMode(ctx, call); break;
    default: break;
  }
}

void OnCounterTurn(SessionContext& ctx, const wire::CounterTurn& turn) {
  HandState& h = ctx.hand;
  RulesState& r = ctx.rules;
  SessionState& s = ctx.session;
  MainFormModel& form = ctx.MainForm;
  const int holder = ScreenPositionOfSeat(r, turn.burier);

  r.g_iKittyPos = static_cast<std::int16_t>(holder);
  form.imgKanDiPai.visible = holder == 0;
  form.imgKanDiPai.enabled = holder == 0;

  form.ImageGaiPai.visible = false;
  form.ImageGaiPai.enabled = false;
  s.readyClockRunning = false;
  h.g_bPairNeeded = false;
  h.counteringOpen = true;
  if (holder != 0) s.callClockRunning = true;

  PlayerRecord& me = r.g_Players[0];
  if (me.CardCount > 0) form.cardImage0[me.Cards[0].Slot].enabled = true;
  s.g_iCountdown = static_cast<std::int16_t>(s.tableHidden ? 1 : 10);
  ShowClock(ctx);
  ShowWaitNotice(ctx, u"请等待玩家反牌……", u"");

  StartCallClock(ctx);
  if (!LaterHand(h)) {
    SendCallPass(ctx);  // no countering in the first hand
    return;
  }
  if (holder != 0 && r.g_iCallerPos != 0) {
    h.g_bPairNeeded = true;
    form.ImageGuo.visible = true;
    form.ImageGuo.enabled = true;
    if (!OfferUsersCalls(ctx, OfferCallsForCard(ctx, me.CardCount, 0))) SendCallPass(ctx);
  } else {
    SendCallPass(ctx);
  }
}

}  // namespace quorral
