#include "session/calling.h"

#include <string>

#include "base/checked_index.h"
#include "link/messages.h"
#include "link/send.h"
#include "media/dialogs.h"
#include "rules/card.h"
#include "rules/seat_position.h"
#include "session/session_context.h"
#include "table/markers.h"
#include "table/turn_marks.h"

namespace quorral {

namespace {

constexpr int kCallButtons = 6;  // imgJiaoZhu 0..5; 6 and 7 show the called card
constexpr int kJokerButton = 5;
constexpr int kCallSeconds = 10;
constexpr ui::Rgb kGreen{0, 255, 0};

// Hides the call buttons that are offered and takes the offers back.
void WithdrawOffers(SessionContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  for (int i = 0; i < kCallButtons; ++i) {
    bool& offered = ctx.rules.g_bCallOffered[static_cast<std::size_t>(i)];
    if (!offered) continue;
    form.imgJiaoZhu[i].visible = false;
    form.imgJiaoZhu[i].enabled = false;
    offered = false;
  }
}

}  // namespace

Text PlayerNameAt(const SessionContext& ctx, int position) {
  // The name the table shows; a seat described without one shows its account name.
  const PlayerProfile& profile = At(ctx.seating.profiles, position, "the table positions");
  if (!profile.displayName.empty()) return profile.displayName;
  return At(ctx.rules.g_Players, position, "the table positions").Name;
}

Text PlayerNameOfSeat(const SessionContext& ctx, int seatMask) {
  if (seatMask == 0) return u"-";
  return PlayerNameAt(ctx, ScreenPositionOfSeat(ctx.rules, seatMask));
}

void StartCallClock(SessionContext& ctx) {
  SessionState& s = ctx.session;
  MainFormModel& form = ctx.MainForm;
  s.g_iCountdown = static_cast<std::int16_t>(s.tableHidden ? 1 : kCallSeconds);
  s.readyClockRunning = false;
  s.callClockRunning = true;
  s.callKittyTicks = 0;

  PlaceClock(ctx, ClockPhase::Calling, 0);  // one place, whoever may call
  form.ImageGuo.visible = true;
  form.ImageGuo.enabled = true;
  form.Number.text = fromUtf8(std::to_string(s.g_iCountdown));
  form.Number.foreColor = kGreen;

  ShowWaitNotice(ctx, ctx.hand.g_bFirstRound ? u"请等待玩家叫牌……" : u"请等待玩家反牌……", u"");
  ShowClock(ctx);
}

void SendCallPass(SessionContext& ctx) {
  HandState& h = ctx.hand;
  MainFormModel& form = ctx.MainForm;
  ctx.session.callClockRunning = false;
  h.g_bDealCallOpen = false;

  WithdrawOffers(ctx);
  form.ImageGuo.visible = false;
  form.ImageGuo.enabled = false;
  for (ui::Element* element : {&form.imgBaopaiKuang, &form.Time_Img, &form.Number})
    element->visible = false;
  ClearTurnMark(ctx);
  HideWaitNotice(ctx);

  const auto caller = static_cast<std::uint8_t>(h.g_iCallerSeat);
  wire::TrumpCallOut pass;
  pass.seatMask = ctx.rules.g_Players[0].SeatMask;
  pass.pairOrZero = 0;
  pass.lastCaller = (h.g_bLastWasCall || h.g_bLastWasCounter) ? caller : 0;
  pass.dealer = static_cast<std::uint8_t>(h.g_iDealerSeat);
  pass.shownBy = caller;
  SendPacket(ctx, pass.encode());
}

void OnCallButtonClick(SessionContext& ctx, int button) {
  HandState& h = ctx.hand;
  RulesState& r = ctx.rules;
  MainFormModel& form = ctx.MainForm;
  // Buttons 6 and 7 only show the called card; the server's confirmation of the user's
  // own call closes the buttons until somebody else calls.
  if (button < 0 || button >= kCallButtons || !h.g_bCallIsCounter) return;

  if (button <= 3) {
    const int suitIndex = 3 - button;
    h.g_iMyCallSuit = static_cast<std::int16_t>(suitIndex);
    h.g_bMyCounterSuit[static_cast<std::size_t>(suitIndex)] = true;
  } else if (button == kJokerButton) {
    h.g_iMyCallSuit = 4;
  }
  ctx.session.callClockRunning = false;
  if (!r.g_bCallOffered[static_cast<std::size_t>(button)]) return;

  const std::uint8_t own = r.g_Players[0].SeatMask;
  // Button b calls suit bit 8 >> b: spades, hearts, clubs, diamonds.
  const std::uint8_t suitBits[kCallButtons] = {8, 4, 2, 1, 0, 10};
  wire::TrumpCallOut call;
  call.seatMask = own;
  call.subKind = (r.g_bCallMade && r.g_iCallerPos != 0) ? 2 : 1;
  call.rank = button == kJokerButton ? static_cast<std::uint8_t>(kBigJoker)
                                     : static_cast<std::uint8_t>(r.g_iTrumpRank);
  call.pairOrZero = h.g_bPairNeeded ? 2 : 1;
  call.lastCaller = 0;
  call.suit = suitBits[button];
  call.dealer = h.g_iDealerSeat != 0 ? static_cast<std::uint8_t>(h.g_iDealerSeat) : own;
  call.shownBy = own;
  SendPacket(ctx, call.encode());

  if (button == kJokerButton) {
    r.g_bCallOffered[4] = false;
    r.g_bCallOffered[5] = false;
    h.g_iMyCallBit = 0;
  } else if (button <= 3) {
    h.g_iMyCallBit = suitBits[button];
  }

  for (int i = 0; i < kCallButtons; ++i) {
    form.imgJiaoZhu[i].visible = false;
    form.imgJiaoZhu[i].enabled = false;
  }
  form.ImageGuo.visible = false;
  form.ImageGuo.enabled = false;
  for (ui::Element* element : {&form.imgBaopaiKuang, &form.Time_Img, &form.Number})
    element->visible = false;
  ClearTurnMark(ctx);
  // The user has answered: the notice asking to wait for a call goes, as after a pass
  // (otherwise it stays over the table while the user buries the kitty).
  HideWaitNotice(ctx);
}

void OnPassButtonClick(SessionContext& ctx) {
  SendCallPass(ctx);
}

}  // namespace quorral
