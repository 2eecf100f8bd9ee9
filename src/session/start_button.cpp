#include "session/start_button.h"

#include "link/messages.h"
#include "link/send.h"
#include "media/picture_loader.h"
#include "session/session_context.h"
#include "session/session_reset.h"
#include "table/reset.h"
#include "table/table_buttons.h"

namespace quorral {

void PressStartButton(SessionContext& ctx) {
  SessionState& s = ctx.session;
  TableState& t = ctx.table;
  MainFormModel& form = ctx.MainForm;
  t.g_bReadyHover = false;  // from now on the button shows its continue look
  if (t.g_bButtonPressed[kStartButton]) return;

  LoadPicture(ctx, form.AnNiu[kStartButton], TableButtonPicture(ctx, kStartButton, false));
  form.OK[0].visible = true;
  form.bringToFront(form.OK[0]);
  s.g_bReadyClock = false;
  form.Time_Img.visible = false;
  form.Number.visible = false;
  t.g_bButtonPressed[kStartButton] = true;

  if (!s.g_bTableCleared) {
    ResetTable(ctx);
    ResetHand(ctx);
    s.g_bTableCleared = true;
  }
  if (!s.g_bHandActive)
    SendPacket(ctx, wire::ReadyLeaveOut{ctx.rules.g_Players[0].SeatMask, true}.encode());
}

}  // namespace quorral
