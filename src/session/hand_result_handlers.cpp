// The hand's settlement: the clock and the speech leave the table, the score board is
// filled anew, and the total of the hand is shown.
#include <string>

#include "media/result_windows.h"
#include "session/handlers.h"
#include "session/session_context.h"
#include "table/hand_result_board.h"
#include "table/status_panel.h"
#include "table/turn_marks.h"

namespace quorral {

void OnHandResult(SessionContext& ctx, const wire::HandResult& message) {
  // A result the table cannot show ends the client before anything of it is shown.
  CheckHandResult(ctx, message);

  MainFormModel& form = ctx.MainForm;
  form.Time_Img.visible = false;
  form.Number.visible = false;
  ClearTurnMark(ctx);
  ctx.session.playClockRunning = false;
  for (ui::Element* speech : form.Speak) speech->visible = false;
  // The winners' red of the last hand does not carry over to this one.
  for (ui::Element* list : ctx.Score.State) {
    list->clearRows();
    list->foreColor = kResultInk;
  }

  ShowHandResult(ctx, message);

  const Text total = fromUtf8(std::to_string(ctx.hand.g_iTotalPoints));
  form.labScore.text = u"总分：" + total;
  form.labScore.visible = true;
  ctx.frmMingXi.lbMingXi[2].text = total;
  ShowTableStatus(ctx);
}

}  // namespace quorral
