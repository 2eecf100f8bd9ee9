#include "connect/leaving.h"

#include "base/waits.h"
#include "connect/connect_context.h"
#include "connect/reconnect.h"
#include "link/lobby.h"
#include "link/messages.h"
#include "media/dialogs.h"
#include "media/hand_records.h"
#include "media/picture_loader.h"
#include "media/pop_up_windows.h"
#include "media/speak_box_windows.h"
#include "table/seats.h"
#include "table/turn_marks.h"

namespace quorral {

namespace {
constexpr int kSocketCloseLimitMs = 3000;
// The leave packet's head start before the socket closes; a reconnected server, which
// has just caught the table up, gets longer.
constexpr int kLeaveWaitMs = 400;
constexpr int kLeaveWaitReconnectedMs = 800;
// The phrase pictures 短语1 and 短语2 without their highlight.
constexpr int kPhrasePictures[] = {516, 517};
// The start look of the ready button in the button table.
constexpr int kStartEntry = 4;

void StopPumpWork(SessionState& s) {
  s.g_bSendPending = false;
  s.sendTicks = 0;
  s.g_bLinkWatch = false;
  s.linkTicks = 0;
  StopClocks(s);
}

void ShowStartButton(ConnectContext& ctx) {
  LoadPicture(ctx, ctx.MainForm.AnNiu[2], ctx.media.pictures.buttons[kStartEntry]);
}

// The lobby's leave requests: the server is told while it can still hear it (the leave
// switches the link watch off first).
void LeaveTable(ConnectContext& ctx) {
  if (ctx.platform.socketState() == SocketState::Connected) SendLeaveNow(ctx);
  TearDownSession(ctx);
}

// Message 22: back to the same server with the same login (after a reconnection, the
// login packet is the reconnect request and stays so). Only a client that has left its
// table connects again: dropping a live table (or a running reconnection) for a second
// login would have the server seat the user twice.
void ConnectAgain(ConnectContext& ctx) {
  SessionState& s = ctx.session;
  const SocketState state = ctx.platform.socketState();
  if (ReconnectionRunning(ctx) || state == SocketState::Connected ||
      state == SocketState::Connecting || s.g_bConnecting)
    return;

  s.HandshakeDone = true;
  if (s.settings.proxyType == 0 && state != SocketState::Closed) ctx.platform.socketClose();
  OpenGameConnection(ctx);
  MainFormModel& form = ctx.MainForm;
  ctx.table.g_bButtonPressed[2] = false;
  ShowStartButton(ctx);
  form.Time_Img.visible = false;
  form.Number.visible = false;
  ClearTurnMark(ctx);
}

}  // namespace

void OnLobbyMessage(ConnectContext& ctx, int message) {
  SessionState& s = ctx.session;
  switch (message) {
    case kAskState: {
      if (ctx.platform.findWindow(s.g_strLobbyTitle) == 0) return;
      NotifyLobby(ctx, s.g_bHandActive ? kLobbyHandRunning : kLobbyFree);
      return;
    }
    case kLeaveWhenFree: {
      if (ctx.platform.findWindow(s.g_strLobbyTitle) == 0) return;
      if (s.g_bAwaitingLogin) {
        NotifyLobby(ctx, kLobbyBusyLoggingIn);
      } else if (s.g_bHandActive) {
        NotifyLobby(ctx, kLobbyHandRunning);
      } else {
        LeaveTable(ctx);
        NotifyLobby(ctx, kLobbyFree);
      }
      return;
    }
    case kLeaveNow:
      LeaveTable(ctx);
      NotifyLobby(ctx, kLobbyFree);
      return;
    case kConnectAgain: ConnectAgain(ctx); return;
    default: return;  // not the table's: the window's own handling has nothing to do
  }
}

void TearDownSession(ConnectContext& ctx) {
  SessionState& s = ctx.session;
  s.g_bHandActive = false;
  // Nobody is logged in at a table that is gone, so the clocks that act for the user
  // stay still even where a handler that was waiting goes on after this.
  s.g_bLoggedIn = false;
  ctx.table.g_bButtonPressed[2] = true;
  StopPumpWork(s);
  EndReconnection(ctx);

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
  DeleteHandRecords(ctx);

  for (ui::Element* speech : ctx.MainForm.Speak) speech->visible = false;
  ctx.Talk.Text1.clearRows();
  HideChatWindow(ctx);
  HideQuickPhrases(ctx);

  s.RecvRead = s.RecvWrite = s.SendRead = s.SendWrite = 0;
  s.seatedCount = 0;
  ctx.media.g_iHandNo = 0;
  ctx.MainForm.minimised = true;
  s.playTimeouts = 0;
  s.tableHidden = false;
  LoadPicture(ctx, ctx.MainForm.imgword1, kPhrasePictures[0]);
  LoadPicture(ctx, ctx.MainForm.imgword2, kPhrasePictures[1]);
  CloseLeaveNotice(ctx);
  CloseExitDialog(ctx);
  ctx.table.readyShowsStart = true;
  ShowStartButton(ctx);
  UnloadSpeakBoxes(ctx);
}

void SendLeaveNow(ConnectContext& ctx) {
  SessionState& s = ctx.session;
  wire::ReadyLeaveOut leave;
  leave.seatMask = ctx.rules.g_Players[0].SeatMask;
  leave.ready = false;
  const Packet packet = leave.encode();

  StopPumpWork(s);
  ctx.timers.TimerBong.setEnabled(false);
  ctx.timers.TimerKeepAlive.setEnabled(false);
  if (ctx.platform.socketState() == SocketState::Connected) ctx.platform.socketSend(packet.bytes());
  WaitMs(ctx, s.reconnected ? kLeaveWaitReconnectedMs : kLeaveWaitMs);
}

}  // namespace quorral
