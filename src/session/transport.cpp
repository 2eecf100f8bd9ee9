#include "session/transport.h"

#include <algorithm>
#include <exception>

#include "base/errors.h"
#include "base/gbk.h"
#include "chat/chat_state.h"
#include "connect/leaving.h"
#include "connect/proxy.h"
#include "connect/reconnect.h"
#include "link/lobby.h"
#include "link/send.h"
#include "media/picture_loader.h"
#include "session/clocks.h"
#include "session/dispatcher.h"
#include "session/launch.h"
#include "session/session_context.h"
#include "session/session_reset.h"
#include "table/reset.h"

namespace quorral {

namespace {

constexpr int kSilentTickLimit = 4999;

// The server went quiet during a hand for too long: the table is given up.
void LoseSilentServer(SessionContext& ctx) {
  ctx.MainForm.Sysmsg[0].clearRows();
  ctx.MainForm.Sysmsg[0].addRow(kServerLostText);
  LeaveLostServer(ctx);
}

void PumpSend(SessionContext& ctx) {
  SessionState& s = ctx.session;
  if (!s.g_bSendPending) return;
  if (RingFill(s.SendRead, s.SendWrite) < static_cast<int>(kPacketSize)) {
    s.g_bSendPending = false;
    return;
  }
  const auto first = s.SendRing.begin() + s.SendRead;
  const std::span<const std::uint8_t> packet(first, kPacketSize);
  s.SendRead = (s.SendRead + static_cast<int>(kPacketSize)) % kRingSize;
  // Not connected: the packet is dropped, never kept for a later connection. While the
  // proxy handshake runs the socket is the proxy's, and a game packet would garble it.
  if (ctx.platform.socketState() == SocketState::Connected && s.HandshakeDone)
    ctx.platform.socketSend(packet);
}

// True when it did more than count: the server given up, or a packet dispatched.
bool PumpReceive(SessionContext& ctx) {
  SessionState& s = ctx.session;
  if (!s.g_bDataArrived || s.g_iQuietTicks < 2) return false;

  bool acted = false;
  if (s.g_bHandActive) {
    ++s.g_iSilentTicks;
    if (s.g_iSilentTicks > kSilentTickLimit) {
      acted = true;
      LoseSilentServer(ctx);
      s.g_iSilentTicks = 0;
    }
  }
  if (RingFill(s.RecvRead, s.RecvWrite) >= static_cast<int>(kPacketSize)) {
    acted = true;
    const auto first = s.RecvRing.begin() + s.RecvRead;
    s.receivedPacket = Packet(std::span<const std::uint8_t>(first, kPacketSize));
    s.RecvRead = (s.RecvRead + static_cast<int>(kPacketSize)) % kRingSize;
    DispatchPacket(ctx, s.receivedPacket);
    if (s.g_bHandActive) s.g_iSilentTicks = 0;
  }
  s.g_iQuietTicks = RingFill(s.RecvRead, s.RecvWrite) >= static_cast<int>(kPacketSize) ? 1 : 0;
  return acted;
}

bool PumpBlink(SessionContext& ctx) {
  SessionState& s = ctx.session;
  if (!s.chatBlinking || s.blinkTicks < 8) return false;
  const int entry = (s.blinkSteps % 2 == 1) ? 2 : 3;
  LoadPicture(ctx, ctx.MainForm.AnNiu[1],
              ctx.media.pictures.buttons[static_cast<std::size_t>(entry)]);
  --s.blinkSteps;
  if (s.blinkSteps <= 0) s.chatBlinking = false;
  s.blinkTicks = 0;
  return true;
}

// True when it found the connection lost (whatever it then did about it).
bool RunLinkWatch(SessionContext& ctx) {
  SessionState& s = ctx.session;
  if (!s.g_bLinkWatch || s.linkTicks < 2) return false;
  if (ctx.platform.socketState() == SocketState::Connected) return false;

  if (ctx.platform.findWindow(s.g_strLobbyTitle) == 0)
    throw ClientEnded("connection and lobby gone");
  if (!s.g_bHandActive) {
    LeaveLostServer(ctx);
  } else if (s.g_bLoggedIn || (s.g_bAwaitingLogin && !ReconnectionRunning(ctx))) {
    // Logged in, or the connection that carried a reconnect request broke before the
    // answer came (the attempts had already stopped): reconnecting is the way back.
    s.g_bLoggedIn = false;
    s.g_bLinkWatch = false;
    s.linkTicks = 0;
    ctx.timers.TimerKeepAlive.setEnabled(true);
    StartReconnection(ctx);
  }
  return true;
}

void WrapCounters(SessionState& s) {
  for (int* counter : {&s.callKittyTicks, &s.playTicks, &s.readyTicks})
    if (*counter > 19) *counter = 0;
  if (s.blinkTicks > 7) s.blinkTicks = 0;
  if (s.linkTicks > 1) s.linkTicks = 0;
  if (s.connectTicks > 3 && !s.g_bConnecting) s.connectTicks = 0;
}

}  // namespace

void OnDataArrival(SessionContext& ctx, std::span<const std::uint8_t> bytes) {
  SessionState& s = ctx.session;
  if (!s.HandshakeDone) {
    // What follows the proxy's last reply, once the tunnel stands, is the game's.
    bytes = HandleProxyBytes(ctx, bytes);
    if (bytes.empty()) return;
  }
  for (const std::uint8_t byte : bytes) {
    s.RecvRing[static_cast<std::size_t>(s.RecvWrite)] = byte;
    s.RecvWrite = (s.RecvWrite + 1) % kRingSize;
    if (s.RecvWrite == s.RecvRead) {
      ReturnToLobby(ctx);
      throw ClientEnded("the receive ring overflowed");
    }
  }
  s.g_bDataArrived = true;
  s.g_iQuietTicks = 0;
}

void TimerBong_Timer(SessionContext& ctx) {
  SessionState& s = ctx.session;
  ctx.timers.TimerBong.setEnabled(false);
  // The tick ends by enabling the pump again however the steps leave it, also when a
  // handler stopped it; an ending client unwinds past this and never ticks again.
  struct ReEnable {
    SessionContext& ctx;
    ~ReEnable() {
      if (std::uncaught_exceptions() == 0) ctx.timers.TimerBong.setEnabled(true);
    }
  } reEnable{ctx};

  ++s.sendTicks;
  ++s.g_iQuietTicks;
  ++s.connectTicks;
  ++s.blinkTicks;
  ++s.linkTicks;
  ++s.callKittyTicks;
  ++s.playTicks;
  ++s.readyTicks;

  s.pumpTickOnlyCounted = false;
  // Sending touches no window; every other step may.
  PumpSend(ctx);
  bool acted = PumpReceive(ctx);
  if (s.g_bConnecting && s.connectTicks >= 4) {
    acted = true;
    // A reconnection's attempt is followed by the next one, so its step never waits.
    if (ReconnectionRunning(ctx)) {
      SendReconnectWhenConnected(ctx);
    } else {
      SendLoginWhenConnected(ctx);
    }
  }
  acted = PumpBlink(ctx) || acted;
  acted = StepClocks(ctx) || acted;
  acted = RunLinkWatch(ctx) || acted;
  WrapCounters(s);
  s.pumpTickOnlyCounted = !acted;
}

bool PumpWaitsForAnEvent(SessionContext& ctx) {
  const SessionState& s = ctx.session;
  if (s.g_bSendPending || s.g_bConnecting || s.chatBlinking) return false;
  if (s.g_bDataArrived && s.g_bHandActive) return false;
  if (RingFill(s.RecvRead, s.RecvWrite) >= static_cast<int>(kPacketSize)) return false;
  if (s.g_bLoggedIn &&
      (s.callClockRunning || s.kittyClockRunning || s.playClockRunning || s.readyClockRunning))
    return false;
  return !s.g_bLinkWatch || ctx.platform.socketState() == SocketState::Connected;
}

void TimerKeepAlive_Timer(SessionContext& ctx) {
  SendPacket(ctx, wire::KeepAliveOut{ctx.rules.g_Players[0].SeatMask}.encode());
}

void OnSocketClose(SessionContext& ctx) {
  ctx.platform.socketClose();
}

}  // namespace quorral
