// Quitting players, closed tables and the answer to a reconnect request.
#include <cstdio>
#include <string>
#include <vector>

#include "base/errors.h"
#include "connect/leaving.h"
#include "connect/reconnect.h"
#include "link/lobby.h"
#include "media/dialogs.h"
#include "media/pop_up_windows.h"
#include "rules/seat_position.h"
#include "session/handlers.h"
#include "session/launch.h"
#include "session/session_context.h"
#include "session/session_reset.h"
#include "table/reset.h"
#include "table/seats.h"

namespace quorral {

namespace {

// How long the table stays as it is before a game that ended early says why. The wait
// lets no event in: nothing may change the table while the user reads it.
constexpr int kEndPauseMs = 2000;

constexpr std::uint8_t kAllSeats = 15;

enum QuitKind : std::uint8_t { kNoQuit = 0, kPlayerQuit = 1, kQuitIgnored = 2 };

void ShowSystemLine(SessionContext& ctx, const Text& line) {
  ctx.MainForm.Sysmsg[0].clearRows();
  ctx.MainForm.Sysmsg[0].addRow(line);
}

Text DisplayName(const SessionContext& ctx, int position) {
  return At(ctx.seating.profiles, position, "the player profiles").displayName;
}

// A spectator has nothing left to watch once a player has gone.
void EndSpectator(SessionContext& ctx) {
  ctx.platform.messageBox(u"有用户退出，旁观结束！", u"警告", MessageBoxButtons::Ok);
  throw ClientEnded("a player left the table the user was watching");
}

// The table is over: the user goes back to the lobby and the session is torn down. The
// notice is shown after the tear-down, which closes every notice, so that it stays up
// over the lobby for the user to read; its OK button then restores the lobby again.
void LeaveAfterNotice(SessionContext& ctx, const Text& notice) {
  GiveUpTable(ctx);
  ShowLeaveNotice(ctx, notice);
}

void ShowTallyUnlessHidden(SessionContext& ctx) {
  if (!ctx.session.tableHidden && !ctx.Hero.visible) ToggleTally(ctx);
}

// One player quit the running game: the table stays, with the notice.
void OnOnePlayerQuit(SessionContext& ctx, std::uint8_t present) {
  if (present == kAllSeats) return;
  const int p = ScreenPositionOfSeat(ctx.rules, kAllSeats - present);
  const Text name = DisplayName(ctx, p);
  ctx.session.readyClockRunning = false;
  ctx.session.g_bHandActive = false;

  if (p == 0) {
    // The server took the user's own seat: the client closes. The lobby comes back
    // first, so that the user is not left without a window.
    ctx.platform.socketClose();
    ReturnToLobby(ctx);
    UnloadTable(ctx);
  }
  VacateSeat(ctx, p);
  ShowSystemLine(ctx, name + u"退出了游戏！ " + TimeStamp(ctx));
  ShowTallyUnlessHidden(ctx);
  ctx.platform.sleepMs(kEndPauseMs);
  ShowLeaveNotice(ctx, u"玩家" + name + u"退出了游戏！游戏结束！");
  if (ctx.session.g_bSpectator) EndSpectator(ctx);
}

// Players ran out of coins: the game is over for everybody.
void OnCoinShortage(SessionContext& ctx, std::uint8_t present) {
  // Nobody named: there is nobody to take from the table.
  if (present == kAllSeats) return;
  SessionState& s = ctx.session;
  s.g_bHandActive = false;
  const int broke = kAllSeats - present;

  Text others;
  bool userBroke = false;
  std::vector<int> positions;
  for (int seat = 0; seat < 4; ++seat) {
    const int mask = 1 << seat;
    if ((broke & mask) == 0) continue;
    const int p = ScreenPositionOfSeat(ctx.rules, mask);
    if (p == 0) {
      userBroke = true;
    } else {
      if (!others.empty()) others += u"，";
      others += DisplayName(ctx, p);
      positions.push_back(p);
    }
  }

  ShowSystemLine(ctx, u"玩家" + others +
                          (userBroke ? u"，" + ctx.rules.g_Players[0].Name : Text()) +
                          u"金币不够，退出游戏！");
  s.readyClockRunning = false;
  for (const int p : positions) VacateSeat(ctx, p);
  if (!ctx.MainForm.minimised && !ctx.Score.visible) ToggleScoreBoard(ctx);
  ctx.platform.socketClose();
  ctx.platform.sleepMs(kEndPauseMs);

  Text notice;
  if (userBroke) {
    notice = others.empty() ? Text(u"您的金币不够，退出游戏！游戏结束！")
                            : others + u"以及您的金币不够，退出游戏！游戏结束！";
  } else {
    notice = others + u"的金币不够，退出游戏！游戏结束！";
  }
  LeaveAfterNotice(ctx, notice);
  if (s.g_bSpectator) EndSpectator(ctx);
}

}  // namespace

void OnPlayerQuit(SessionContext& ctx, const wire::PlayerQuit& message) {
  switch (message.kind) {
    case kNoQuit:
    case kQuitIgnored: return;
    case kPlayerQuit: OnOnePlayerQuit(ctx, message.present); return;
    default: OnCoinShortage(ctx, message.present); return;
  }
}

void OnTableClosed(SessionContext& ctx, const wire::TableClosed& message) {
  ctx.session.g_bHandActive = false;
  ShowTallyUnlessHidden(ctx);
  ctx.platform.sleepMs(kEndPauseMs);
  LeaveAfterNotice(ctx, message.text);
}

void OnReconnectReply(SessionContext& ctx, const wire::ReconnectReply& message) {
  SessionState& s = ctx.session;
  // Only a reconnect request that is still unanswered has an answer; anything else is
  // a stray packet, and a refusal must not end a client that never asked.
  if (s.LoginPacket.type() != static_cast<std::uint8_t>(wire::Sent::Reconnect) ||
      !s.g_bAwaitingLogin || s.g_bLoggedIn) {
    std::fprintf(stderr, "quorral: a reconnect answer without a reconnect request, ignored\n");
    return;
  }
  s.g_bAwaitingLogin = false;
  if (message.result != 1) {
    // Refused: nothing is left to try. The box lets events in while it waits for the
    // user, so whatever would go on behind it stops first: the attempts (each one a
    // request the server refuses again, and finally the give-up notice over the box),
    // the link watch and the keep-alive, on a connection the server is closing anyway.
    EndReconnection(ctx);
    s.g_bLinkWatch = false;
    s.linkTicks = 0;
    ctx.timers.TimerKeepAlive.setEnabled(false);
    ctx.platform.socketClose();
    ctx.platform.messageBox(u"重连服务器失败，退出后请重新入座！", u"警告", MessageBoxButtons::Ok);
    ReturnToLobby(ctx);
    throw ClientEnded("the server refused the reconnection");
  }
  s.g_bLoggedIn = true;
  s.reconnected = true;
  // The server has the user back: no further attempt is needed.
  EndReconnection(ctx);
  ctx.MainForm.Sysmsg[0].clearRows();
  ctx.MainForm.Sysmsg[1].clearRows();
  ctx.MainForm.Sysmsg[0].addRow(u"正在重连服务器，请等待...！");
}

}  // namespace quorral
