#include "connect/leaving.h"

#include "base/waits.h"
#include "connect/connect_context.h"
#include "media/dialogs.h"
#include "media/hand_records.h"
#include "media/pop_up_windows.h"
#include "media/speak_box_windows.h"
#include "table/seats.h"

namespace quorral {

// The lobby's requests (state queries, leave, connect again) are answered once leaving
// the table is built; until then they are taken and dropped.
void OnLobbyMessage(ConnectContext&, int) {}

namespace {
constexpr int kSocketCloseLimitMs = 3000;

void StopPumpWork(SessionState& s) {
  s.g_bSendPending = false;
  s.g_iSendTicks = 0;
  s.g_bLinkWatch = false;
  s.g_iLinkTicks = 0;
  StopClocks(s);
}
}  // namespace

void TearDownSession(ConnectContext& ctx) {
  SessionState& s = ctx.session;
  s.g_bHandActive = false;
  ctx.table.g_bButtonPressed[2] = true;
  StopPumpWork(s);

  ctx.timers.TimerBong.setEnabled(false);
  ctx.timers.TimerKeepAlive.setEnabled(false);
  ctx.MainForm.Sysmsg[0].clearRows();
  ctx.MainForm.Sysmsg[1].clearRows();

  ctx.platform.socketClose();
  s.g_bAwaitingLogin = false;
  WaitUntil(
      ctx, [&] { return ctx.platform.socketState() != SocketState::Connected; },
      kSocketCloseLimitMs);

  for (int position = 0; position < 4; ++position) ClearSeat(ctx, position);
  for (PlayerRecord& player : ctx.rules.g_Players) {
    player.Name.clear();
    player.SeatMask = 0;
  }
  ctx.seating.voicesAssigned = false;
  ClearResultWindows(ctx);
  ctx.Talk.Text1.clearRows();
  HideChatWindow(ctx);
  HideQuickPhrases(ctx);
  DeleteHandRecords(ctx);

  s.RecvRead = s.RecvWrite = s.SendRead = s.SendWrite = 0;
  s.g_iSeatedCount = 0;
  ctx.media.g_iHandNo = 0;
  ctx.MainForm.minimised = true;
  s.g_iTimeouts = 0;
  CloseLeaveNotice(ctx);
  CloseExitDialog(ctx);
  UnloadSpeakBoxes(ctx);
}

// The leave packet and the short wait that lets it go out arrive with the lobby's
// messages; until then leaving is the teardown alone, and the server notices the closed
// connection instead.
void SendLeaveNow(ConnectContext&) {}

}  // namespace quorral
