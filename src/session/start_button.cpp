#include "session/start_button.h"

#include "link/messages.h"
#include "link/send.h"
#include "media/picture_loader.h"
#include "session/session_context.h"
#include "session/session_reset.h"
#include "table/reset.h"
#include "table/table_buttons.h"
#include "table/turn_marks.h"

namespace quorral {

void TakeReadyStep(SessionContext& ctx) {
  SessionState& s = ctx.session;
  TableState& t = ctx.table;
  MainFormModel& form = ctx.MainForm;
  // Taken before the new-hand reset clears it: during a hand the server is told nothing.
  const bool handActive = s.g_bHandActive;
  t.readyShowsStart = false;
  LoadPicture(ctx, form.AnNiu[kStartButton], TableButtonPicture(ctx, kStartButton, false));
  form.OK[0].visible = true;
  form.bringToFront(form.OK[0]);
  t.g_bButtonPressed[kStartButton] = true;

  if (!s.g_bTableCleared) {
    ResetTable(ctx);
    ResetHand(ctx);
    s.g_bTableCleared = true;
  }
  if (!handActive)
    SendPacket(ctx, wire::ReadyLeaveOut{ctx.rules.g_Players[0].SeatMask, true}.encode());
}

void PressStartButton(SessionContext& ctx) {
  SessionState& s = ctx.session;
  TableState& t = ctx.table;
  t.readyShowsStart = false;  // from now on the button shows its continue look
  // A spectator watches the hands: there is no ready to declare.
  if (t.g_bButtonPressed[kStartButton] || s.g_bSpectator) return;

  s.readyClockRunning = false;
  ctx.MainForm.Time_Img.visible = false;
  ctx.MainForm.Number.visible = false;
  ClearTurnMark(ctx);
  TakeReadyStep(ctx);
}

}  // namespace quorral
