#include "session/exit_dialogs.h"

#include "connect/leaving.h"
#include "link/lobby.h"
#include "media/dialogs.h"
#include "session/session_context.h"
#include "session/session_reset.h"
#include "table/reset.h"

namespace quorral {

namespace {
// Everything of the table goes, then the table window makes way for the lobby.
void LeaveForLobby(SessionContext& ctx) {
  ctx.session.g_bTableCleared = false;
  TearDownSession(ctx);
  ResetSession(ctx);
  ResetTable(ctx);
  CloseExitDialog(ctx);
  CloseLeaveNotice(ctx);
  ctx.MainForm.minimised = true;
  ReturnToLobby(ctx);
}
}  // namespace

void OnExitConfirmClick(SessionContext& ctx) {
  ctx.session.g_bHandActive = false;
  if (ctx.platform.socketState() == SocketState::Connected) {
    ctx.session.g_bLinkWatch = false;
    SendLeaveNow(ctx);
  }
  LeaveForLobby(ctx);
}

void OnLeaveNoticeConfirmClick(SessionContext& ctx) {
  LeaveForLobby(ctx);
}

}  // namespace quorral
