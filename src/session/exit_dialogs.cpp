#include "session/exit_dialogs.h"

#include "connect/leaving.h"
#include "link/lobby.h"
#include "session/session_context.h"
#include "session/session_reset.h"
#include "table/reset.h"

namespace quorral {

namespace {
// Everything of the table goes (the tear-down closes both exit windows), then the table
// window makes way for the lobby. Unlike GiveUpTable, the table is cleared before the
// lobby is looked for, so it is cleared even when no lobby is left to return to.
void LeaveForLobby(SessionContext& ctx) {
  ctx.session.g_bTableCleared = false;
  TearDownSession(ctx);
  ResetSession(ctx);
  ResetTable(ctx);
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
