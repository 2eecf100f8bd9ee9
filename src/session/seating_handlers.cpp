// Seating: the login answer, players sitting down, leaving and getting ready.
#include <cstdio>
#include <string>

#include "base/checked_index.h"
#include "base/errors.h"
#include "chat/chat_display.h"
#include "link/lobby.h"
#include "media/picture_loader.h"
#include "media/pop_up_windows.h"
#include "session/handlers.h"
#include "session/session_context.h"
#include "session/session_reset.h"
#include "session/voices.h"
#include "table/hand_result_board.h"
#include "table/layout.h"
#include "table/markers.h"
#include "table/reset.h"
#include "table/seats.h"

namespace quorral {

namespace {

// The site the welcome line names.
constexpr char16_t kPlatformWebAddress[] = u"www.harrowmere.example";

constexpr double kMiddleReadyMarkCoins = 20000;
constexpr double kTopReadyMarkCoins = 60000;

// The ready mark tells the players apart by their coins.
int ReadyMarkEntry(double coins) {
  if (coins < kMiddleReadyMarkCoins) return 0;
  if (coins < kTopReadyMarkCoins) return 1;
  return 2;
}

// The portrait of a face code: "m1".."m10" the men's ten, "w1".."w10" the women's. A
// number above 10 falls back to the first face; a code without a number (or 0) has no
// portrait, which the caller's checked look-up refuses.
int PortraitEntry(const Text& faceCode) {
  int number = 0;
  int digits = 0;
  for (std::size_t i = 1; i < faceCode.size() && digits < 2; ++i, ++digits) {
    const char16_t c = faceCode[i];
    if (c < u'0' || c > u'9') break;
    number = number * 10 + (c - u'0');
  }
  int entry = digits == 0 ? -1 : number - 1;
  if (entry > 9) entry = 0;
  if (!faceCode.empty() && faceCode[0] == u'w' && entry >= 0) entry += 10;
  return entry;
}

Text Decimal(double count) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", count);
  return fromUtf8(text);
}

void ShowSystemLine(SessionContext& ctx, int list, const Text& line) {
  ctx.MainForm.Sysmsg[list].clearRows();
  ctx.MainForm.Sysmsg[list].addRow(line);
}

bool OthersAllReady(const SessionContext& ctx) {
  const MainFormModel& form = ctx.MainForm;
  return form.OK[1].visible && form.OK[2].visible && form.OK[3].visible;
}

// Everyone else is ready, or the table has just filled: the table is cleared for the
// coming hand, once.
void ClearTableForHand(SessionContext& ctx) {
  ResetTable(ctx);
  ResetSession(ctx);
  ctx.session.g_bTableCleared = true;
}

void FillProfile(PlayerProfile& profile, const wire::PlayerInfo& m) {
  profile.displayName = m.displayName;
  profile.faceCode = m.faceCode.empty() ? Text(u"m1") : m.faceCode;
  profile.sex = m.sex;
  profile.location = m.location;
  profile.score = m.score;
  profile.credit = m.credit;
  profile.coins = m.coins;
  profile.levelTitle = m.levelTitle;
  profile.logins = m.logins;
  profile.disconnections = m.disconnections;
  profile.wins = m.wins;
  profile.losses = m.losses;
  profile.accountName = m.account;
  profile.title = m.title;
  profile.voiceSet = m.voiceSet;
  profile.voice = m.voice;
  profile.voiceSex = 0;
}

// The fourth player is in: the table comes up in front of the lobby.
void BringUpFullTable(SessionContext& ctx) {
  ctx.MainForm.minimised = false;
  MinimizeLobby(ctx);
  ctx.MainForm.raiseRequested = true;
}

}  // namespace

void OnLoginReply(SessionContext& ctx, const wire::LoginReply& message) {
  SessionState& s = ctx.session;
  ctx.timers.TimerKeepAlive.setEnabled(true);
  s.g_bAwaitingLogin = false;

  if (message.result != wire::LoginReply::Accepted) {
    NotifyLobby(ctx, kLobbyConnecting);
    const Text line = message.result == wire::LoginReply::GameNotStarted
                          ? u"启动游戏失败，请重新在大厅就座后进入游戏！"
                          : u"验证错误，请重新在大厅就座后进入游戏！";
    ShowSystemLine(ctx, 0, line);
    // The window closes with the client: the box lets the user read why first.
    ctx.platform.messageBox(line, u"警告", MessageBoxButtons::Ok);
    ReturnToLobby(ctx);
    throw ClientEnded("the server refused the login");
  }

  s.g_bLoggedIn = true;
  NotifyLobby(ctx, kLobbyConnected);
  s.g_iAutoThreshold = message.autoThreshold;
  ShowSystemLine(ctx, 0, u"连接服务器成功！");
  ShowSystemLine(ctx, 1, Text(u"欢迎进入") + kPlatformWebAddress);
  AddToChatHistory(ctx, u"连接服务器成功！");
  AddToChatHistory(ctx, Text(u"欢迎进入") + kPlatformWebAddress);
  ClearTallyTotals(ctx);
  NavigateAdvertisement(ctx, message.adAddress);
}

void OnPlayerInfo(SessionContext& ctx, const wire::PlayerInfo& message) {
  MainFormModel& form = ctx.MainForm;
  SessionState& s = ctx.session;
  PlayerRecord& user = ctx.rules.g_Players[0];
  if (user.SeatMask == 0) {
    if (!IsSeatMask(message.receiver))
      throw RunTimeError("PlayerInfo: the user's seat mask " + std::to_string(message.receiver) +
                         " names no single seat");
    user.SeatMask = message.receiver;
  }
  const int p = ScreenPositionOfSeat(ctx.rules, message.described);

  for (int q = 0; q < 4; ++q)
    if (SeatShowsPlayer(ctx, q) &&
        ctx.rules.g_Players[static_cast<std::size_t>(q)].Name == message.account) {
      ctx.platform.messageBox(u"出现相同的seatid", u"警告", MessageBoxButtons::Ok);
      return;
    }
  // Only a PlayerLeft or a quit frees a seat: a second player at a taken seat (a fifth
  // player at a full table among them) would leave the counts wrong for the rest of the
  // session.
  if (SeatShowsPlayer(ctx, p))
    throw RunTimeError("PlayerInfo: a second player at screen position " + std::to_string(p));

  ++ctx.seating.profileCount;
  if (p == 0) ctx.table.g_bButtonPressed[2] = false;

  if (++s.seatedCount == 4) BringUpFullTable(ctx);

  PlayerRecord& player = ctx.rules.g_Players[static_cast<std::size_t>(p)];
  player.Name = message.account;
  if (p != 0) player.SeatMask = message.described;
  PlayerProfile& profile = ctx.seating.profiles[static_cast<std::size_t>(p)];
  FillProfile(profile, message);

  LoadPicture(
      ctx, form.OK[p],
      ctx.media.pictures.readyMarks[static_cast<std::size_t>(ReadyMarkEntry(profile.coins))]);
  if (message.ready == 1) form.OK[p].visible = true;
  if (OthersAllReady(ctx)) ClearTableForHand(ctx);

  const int portrait =
      At(ctx.media.pictures.portraits, PortraitEntry(profile.faceCode), "the portraits");
  LoadPicture(ctx, form.Tou[p], portrait);
  LoadPicture(ctx, ctx.Score.Tou[p], portrait);
  LoadPicture(ctx, ctx.Hero.Tou[p], portrait);
  ctx.Score.ID[p].text = profile.displayName;
  ctx.Hero.ID[p].text = profile.displayName;

  form.Nid[p].text = u"[" + profile.title + u"] " + profile.displayName;
  form.Cash[p].text = Decimal(profile.coins) + u"金币";
  form.Level[p].text = profile.levelTitle;
  form.Nid[p].visible = form.Cash[p].visible = form.Level[p].visible = true;

  if (s.seatedCount == 4 && !s.g_bTableCleared) {
    ClearTableForHand(ctx);
    ShowSystemLine(ctx, 0, kNextHandSoonLine);
  }

  SeatingState& seating = ctx.seating;
  if (seating.profileCount == 3 || (s.seatedCount == 4 && !seating.voicesAssigned)) {
    seating.profileCount = 4;
    AssignVoices(seating, RandomVoiceDraw());
  } else if (seating.voicesAssigned) {
    GiveVoice(seating, p, RandomVoiceDraw());
  }
}

void OnPlayerLeft(SessionContext& ctx, const wire::PlayerLeft& message) {
  const Text& account = message.account;
  if (!account.empty() && account == ctx.rules.g_Players[0].Name)
    throw ClientEnded("the server took the user from the table");
  ctx.session.readyClockRunning = false;

  for (int p = 1; p <= 3; ++p) {
    if (account.empty() || ctx.rules.g_Players[static_cast<std::size_t>(p)].Name != account)
      continue;
    const Text name = ctx.seating.profiles[static_cast<std::size_t>(p)].displayName;
    VacateSeat(ctx, p);
    ShowSystemLine(ctx, 0, name + u"退出了游戏 " + TimeStamp(ctx));
  }
  if (ctx.session.g_bSpectator) {
    ctx.platform.messageBox(u"有用户退出，旁观结束！", u"警告", MessageBoxButtons::Ok);
    throw ClientEnded("a player left the table the user was watching");
  }
}

void OnPlayerReady(SessionContext& ctx, const wire::PlayerReady& message) {
  if (message.ready != 1 || message.account.empty()) return;
  MainFormModel& form = ctx.MainForm;
  bool shown = false;
  for (int p = 0; p < 4; ++p) {
    if (!SeatShowsPlayer(ctx, p) ||
        ctx.rules.g_Players[static_cast<std::size_t>(p)].Name != message.account)
      continue;
    form.OK[p].visible = true;
    form.bringToFront(form.OK[p]);
    shown = true;
  }
  // A name that is not seated changes nothing, not even a table already cleared. The
  // others being ready between two hands of one session clears the table for the next
  // hand, but the hands dealt so far still count: going back to hand 1 at every hand
  // would take the countering (and the dealer's marker) from every later hand. The deal
  // that may follow in the same burst must not be dropped either.
  if (shown && OthersAllReady(ctx)) {
    ResetTable(ctx);
    ResetHandState(ctx);
    ctx.session.g_bTableCleared = true;
  }
}

}  // namespace quorral
