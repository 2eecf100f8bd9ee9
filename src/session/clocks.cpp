#include "session/clocks.h"

#include <string>

#include "media/sound.h"
#include "session/calling.h"
#include "session/session_context.h"
#include "session/start_button.h"
#include "session/transport.h"
#include "table/actions.h"
#include "table/play_action.h"
#include "table/turn_marks.h"

namespace quorral {

namespace {

constexpr int kTicksPerSecond = 20;
constexpr int kWarningSeconds = 6;
constexpr int kCallButtons = 6;
constexpr ui::Rgb kRed{255, 0, 0};
constexpr ui::Rgb kGreen{0, 255, 0};

// One second off the shared countdown; false when it was already at zero.
bool CountDownOneSecond(SessionContext& ctx) {
  std::int16_t& countdown = ctx.session.g_iCountdown;
  if (countdown <= 0) return false;
  --countdown;
  ui::Element& number = ctx.MainForm.Number;
  number.text = fromUtf8(std::to_string(countdown));
  number.foreColor = countdown < kWarningSeconds ? kRed : kGreen;
  return true;
}

void HideClock(SessionContext& ctx) {
  ctx.MainForm.Time_Img.visible = false;
  ctx.MainForm.Number.visible = false;
  ClearTurnMark(ctx);
}

void CallClockExpired(SessionContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  for (int i = 0; i < kCallButtons; ++i) {
    form.imgJiaoZhu[i].visible = false;
    form.imgJiaoZhu[i].enabled = false;
    ctx.rules.g_bCallOffered[static_cast<std::size_t>(i)] = false;
  }
  form.ImageGuo.visible = false;
  form.ImageGuo.enabled = false;
  HideClock(ctx);
  ctx.session.callClockRunning = false;
  // Silence is a pass, as if the user had pressed the pass button.
  SendCallPass(ctx);
}

void KittyClockExpired(SessionContext& ctx) {
  AutoBuryKitty(ctx);
  HideClock(ctx);
  ctx.session.kittyClockRunning = false;
}

// The play clock keeps stepping at zero and acts again each second until a deal, the
// hand's end or a new turn of the user stops or restarts it.
void PlayClockExpired(SessionContext& ctx) {
  SessionState& s = ctx.session;
  MainFormModel& form = ctx.MainForm;
  for (int i = 0; i < 2; ++i) {
    form.Operation[i].enabled = false;
    form.Operation[i].visible = false;
  }
  if (s.g_bMyTurn) {
    if (!s.autoPlay) {
      ++s.playTimeouts;
      if (s.g_iAutoThreshold > 0 && s.playTimeouts >= s.g_iAutoThreshold) PressAutoPlayKey(ctx);
    }
    if (!s.g_bAutoMoveDone) {
      PressHintButton(ctx);
      s.g_bAutoMoveDone = true;
      PlaySelected(ctx);
    }
  }
  HideClock(ctx);
}

// The user did not press the start button in time: the clock takes the ready step.
void ReadyClockExpired(SessionContext& ctx) {
  HideClock(ctx);
  TakeReadyStep(ctx);
  ctx.session.readyClockRunning = false;
}

}  // namespace

bool StepClocks(SessionContext& ctx) {
  SessionState& s = ctx.session;
  if (!s.g_bLoggedIn) return false;

  bool stepped = false;
  if (s.callClockRunning && s.callKittyTicks == kTicksPerSecond) {
    stepped = true;
    if (!CountDownOneSecond(ctx)) CallClockExpired(ctx);
  }
  if (s.kittyClockRunning && s.callKittyTicks == kTicksPerSecond) {
    stepped = true;
    if (!CountDownOneSecond(ctx)) KittyClockExpired(ctx);
  }
  if (s.playClockRunning && s.playTicks == kTicksPerSecond) {
    stepped = true;
    if (CountDownOneSecond(ctx)) {
      if (s.g_iCountdown < kWarningSeconds) PlayWarningSound(ctx);
    } else {
      PlayClockExpired(ctx);
    }
  }
  if (s.readyClockRunning && s.readyTicks == kTicksPerSecond) {
    stepped = true;
    if (!CountDownOneSecond(ctx)) ReadyClockExpired(ctx);
  }
  return stepped;
}

}  // namespace quorral
