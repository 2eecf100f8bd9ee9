#include "session/reconnect_count.h"

#include "connect/reconnect.h"
#include "media/dialogs.h"
#include "session/session_context.h"
#include "session/session_reset.h"

namespace quorral {

void TimerCount_Timer(SessionContext& ctx) {
  SessionState& s = ctx.session;
  Timer& timer = ctx.timers.TimerCount;
  if (!ReconnectionRunning(ctx)) {
    timer.setEnabled(false);
    return;
  }
  if (ctx.platform.socketState() == SocketState::Connected) {
    // The server has the request (or gets it at the pump's next tick); its answer decides.
    EndReconnection(ctx);
    return;
  }
  if (s.g_iReconnectTries >= kReconnectAttempts) {
    GiveUpTable(ctx);
    EndReconnection(ctx);
    ShowLeaveNotice(ctx, u"网络已断开,请退出大厅重新登陆游戏");
    return;
  }
  if (!s.g_bHandActive) {
    // The hand ended meanwhile (its result was on the way when the link broke, and the
    // pump found the loss before it handled the result): nothing left to get back into,
    // and, as for any link lost outside a hand, the table is left with a word why.
    // Stopping the attempts alone would leave the user at a dead table whose clocks never
    // run again.
    EndReconnection(ctx);
    LeaveLostServer(ctx);
    return;
  }
  ++s.g_iReconnectTries;
  // The next tick counts from the end of this attempt: an attempt that lets events
  // through (the proxy's handshake) is never overtaken by the next one.
  timer.setEnabled(false);
  ReconnectAttempt(ctx, s.LoginPacket);
  if (ReconnectionRunning(ctx)) timer.setEnabled(true);
}

}  // namespace quorral
