#include "connect/reconnect.h"

#include "connect/connect_context.h"
#include "connect/proxy.h"
#include "link/lobby.h"
#include "link/messages.h"
#include "link/send.h"

namespace quorral {

namespace {

// The bytes of a packet that was still arriving when the connection broke can never be
// completed: the new connection's packets would be read out of their frame behind them.
// Whole packets received but not yet dispatched stay.
void DropPartialPacket(SessionState& s) {
  const int partial = RingFill(s.RecvRead, s.RecvWrite) % static_cast<int>(kPacketSize);
  s.RecvWrite = (s.RecvWrite - partial + kRingSize) % kRingSize;
}

}  // namespace

void StartReconnection(ConnectContext& ctx) {
  if (ctx.connect.frmReconnectLoaded) return;
  ctx.connect.frmReconnectLoaded = true;
  ctx.session.g_iReconnectTries = 0;
  ctx.timers.TimerCount.setEnabled(false);
  ctx.timers.TimerReconnect.setEnabled(true);
}

void EndReconnection(ConnectContext& ctx) {
  ctx.timers.TimerReconnect.setEnabled(false);
  ctx.timers.TimerCount.setEnabled(false);
  ctx.connect.frmReconnectLoaded = false;
}

bool ReconnectionRunning(const ConnectContext& ctx) {
  return ctx.connect.frmReconnectLoaded;
}

void TimerReconnect_Timer(ConnectContext& ctx) {
  ctx.timers.TimerReconnect.setEnabled(false);
  ctx.timers.TimerCount.setEnabled(true);
}

void ReconnectAttempt(ConnectContext& ctx, Packet& packet) {
  SessionState& s = ctx.session;
  MainFormModel& form = ctx.MainForm;
  form.Sysmsg[0].clearRows();
  form.Sysmsg[1].clearRows();
  form.Sysmsg[0].addRow(u"正在重新连接服务器...");

  wire::turnLoginIntoReconnect(packet, s.SessionTag);
  s.HandshakeDone = true;
  ctx.platform.socketClose();
  DropPartialPacket(s);

  OpenGameConnection(ctx);
}

void OpenGameConnection(ConnectContext& ctx) {
  SessionState& s = ctx.session;
  if (s.settings.proxyType == 0) {
    ctx.platform.socketConnect(s.settings.serverAddress, s.settings.serverPort);
    // The pump sends the login packet once the socket is connected.
    ctx.timers.TimerBong.setEnabled(true);
    s.g_bConnecting = true;
    s.connectTicks = 0;
  } else if (s.settings.proxyType == 5) {
    s.g_bConnecting = false;
    ConnectViaProxy(ctx);
  }
}

void SendLoginPacket(ConnectContext& ctx) {
  SessionState& s = ctx.session;
  s.g_bConnecting = false;
  s.connectTicks = 0;
  s.g_bAwaitingLogin = true;
  NotifyLobby(ctx, kLobbyConnected);
  ctx.platform.socketSend(s.LoginPacket.bytes());
  s.g_bLinkWatch = true;
  s.linkTicks = 0;
}

void SendReconnectWhenConnected(ConnectContext& ctx) {
  SessionState& s = ctx.session;
  const SocketState state = ctx.platform.socketState();
  if (state == SocketState::Connecting) return;
  if (state == SocketState::Connected) {
    SendLoginPacket(ctx);
    return;
  }
  s.g_bConnecting = false;
  s.connectTicks = 0;
}

}  // namespace quorral
