/*
 * Turns the lobby's '$'-separated command line into launch settings, readies the table window,
 * builds the login packet and opens the game connection. LaunchTable must run first: it fills the
 * session's settings, lobby title and LoginPacket, which SendLoginWhenConnected, the reconnect
 * attempts and the lobby lookups all read later. Bad input is reported by throwing RunTimeError or
 * ClientEnded rather than by return values.
 */
#include "session/launch.h"

#include <charconv>
#include <limits>

#include "base/errors.h"
#include "base/gbk.h"
#include "base/waits.h"
#include "connect/leaving.h"
#include "connect/reconnect.h"
#include "link/lobby.h"
#include "link/messages.h"
#include "media/pictures.h"
#include "media/preferences.h"
#include "media/sound.h"
#include "session/session_context.h"
#include "session/session_reset.h"
#include "table/layout.h"
#include "table/reset.h"

namespace quorral {

namespace {

// A full line has thirteen fields, each ended by '$'.
constexpr int kFieldCount = 13;

// Only ASCII spaces are trimmed; empty or all-space text gives empty text, e.g. "  80 " becomes
// "80".
Text trimSpaces(const Text& text) {
  const auto first = text.find_first_not_of(u' ');
  if (first == Text::npos) return {};
  const auto last = text.find_last_not_of(u' ');
  return text.substr(first, last - first + 1);
}

// Decimal text to a number within [low, high]; anything else is a run-time error.
long long toNumber(const Text& field, long long low, long long high, const char* what) {
  // A leading '+' is skipped, and the text must be fully used: "+8080" passes, while "80x" (ptr
  // stops short of end), "+" alone or an empty field throws.
  const std::string text = toUtf8(trimSpaces(field));
  long long value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (begin != end && *begin == '+') ++begin;
  const auto [ptr, error] = std::from_chars(begin, end, value);
  if (text.empty() || error != std::errc() || ptr != end || value < low || value > high)
    throw RunTimeError(std::string(what) + " is not a number in range: \"" + text + "\"");
  return value;
}

// The range 0..65535 keeps the cast from wrapping.
std::uint16_t toPort(const Text& field, const char* what) {
  return static_cast<std::uint16_t>(toNumber(field, 0, 65535, what));
}

int toInt16(const Text& field, const char* what) {
  return static_cast<int>(toNumber(field, std::numeric_limits<std::int16_t>::min(),
                                   std::numeric_limits<std::int16_t>::max(), what));
}

// One byte per character, as the login packet carries them.
std::vector<std::uint8_t> singleByteCodes(const Text& text, const char* what) {
  // Each UTF-16 unit goes through its GBK code, so any character whose code needs two bytes
  // rejects the whole text.
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size());
  for (const char16_t unit : text) {
    const int code = gbk::codeOf(unit);
    if (code < 0 || code > 0xFF)
      throw RunTimeError(std::string(what) + " holds a character that does not fit a byte");
    bytes.push_back(static_cast<std::uint8_t>(code));
  }
  return bytes;
}

// number is the field's 1-based position in the line; any other number is ignored.
void storeField(ParsedCommandLine& parsed, int number, const Text& value) {
  LaunchSettings& s = parsed.settings;
  switch (number) {
    case 1: s.userName = value; break;
    case 2: parsed.verification = value; break;
    case 3: s.serverAddress = toUtf8(value); break;
    case 4: s.serverPort = toPort(value, "server port"); break;
    case 5:
      s.roomName = value;
      parsed.hasRoomName = true;
      break;
    case 6: s.proxyType = toInt16(value, "proxy type"); break;
    case 7: s.proxyHost = toUtf8(value); break;
    case 8: s.proxyPort = toPort(value, "proxy port"); break;
    case 9: s.proxyUser = toUtf8(value); break;
    case 10: s.proxyPassword = toUtf8(value); break;
    case 11:
      // An empty flag is an ordinary lobby.
      s.customLobbyFlag =
          trimSpaces(value).empty()
              ? 0
              : static_cast<int>(toNumber(value, std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max(), "custom-lobby flag"));
      break;
    case 12: s.lobbyTitleField = value; break;
    case 13: s.captionField = value; break;
    default: break;
  }
}

// The server could not be reached in time: say so and hand the user back to the lobby,
// where the table can be opened again.
void GiveUpConnecting(SessionContext& ctx) {
  // The same line goes to the system messages and to the message box.
  const Text line = u"连接服务器失败，请稍后再试！";
  ctx.MainForm.Sysmsg[0].clearRows();
  ctx.MainForm.Sysmsg[0].addRow(line);
  // The connecting state is cleared before GiveUpTable, so the pump does not keep waiting on this
  // attempt.
  ctx.session.g_bConnecting = false;
  ctx.session.connectTicks = 0;
  ctx.platform.messageBox(line, u"警告", MessageBoxButtons::Ok);
  GiveUpTable(ctx);
}

}  // namespace

// Once no '$' is left, every later pass finds none either, so a short line leaves the remaining
// settings at their defaults. A line not ending in '$' is a spectator's: e.g. "a$b$host$80$room$7"
// fills fields 1 to 5, and the whole rest "7" must be a number, so a spectator line carries no
// fields after the fifth.
ParsedCommandLine ParseCommandLine(const Text& line) {
  ParsedCommandLine parsed;
  parsed.spectator = !line.empty() && line.back() != u'$';
  Text rest = line;
  for (int pass = 1; pass <= kFieldCount; ++pass) {
    const auto dollar = rest.find(u'$');
    if (dollar == Text::npos) continue;
    storeField(parsed, pass, rest.substr(0, dollar));
    rest = rest.substr(dollar + 1);
    // A spectator's line ends with a number after the fifth field; it is checked, not kept.
    if (pass == 5 && parsed.spectator)
      toNumber(rest, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(),
               "spectator number");
  }
  return parsed;
}

// A second client is refused first: the lobby is restored and the client ends before any table
// state is touched.
void LaunchTable(SessionContext& ctx) {
  SessionState& s = ctx.session;
  MainFormModel& form = ctx.MainForm;

  if (!ctx.platform.acquireSingleInstance()) {
    ctx.platform.messageBox(u"Quorral已经运行！", u"警告", MessageBoxButtons::Ok);
    ReturnToLobby(ctx);
    throw ClientEnded("another client is already running");
  }

  SizeWindowToScreen(ctx);
  ResetTable(ctx);
  // Link and clock state start cleared, since ResetTable leaves these session flags alone.
  s.g_bSendPending = s.g_bDataArrived = s.g_bConnecting = s.g_bLinkWatch = false;
  s.g_bAwaitingLogin = false;
  StopClocks(s);
  s.callKittyTicks = s.playTicks = s.readyTicks = 0;
  s.chatBlinking = false;
  s.blinkSteps = s.blinkTicks = 0;
  s.g_iSilentTicks = 0;
  s.g_bTableCleared = false;
  s.seatedCount = 0;
  ctx.table.readyShowsStart = true;
  ctx.chat.g_bChatReady = true;
  LoadPreferences(ctx);
  StartSound(ctx);
  BuildPictureTables(ctx, ctx.table.g_fScaleX < 1.0f);
  BuildSeatControls(ctx);

  // A start without a command line ends the client after the warning.
  const Text line = trimSpaces(ctx.platform.commandLine());
  if (line.empty()) {
    ctx.platform.messageBox(u"本游戏需从游戏大厅中启动！", u"警告", MessageBoxButtons::Ok);
    throw ClientEnded("started without a command line");
  }

  // A bad numeric field or spectator tail throws here, before anything is connected.
  const ParsedCommandLine parsed = ParseCommandLine(line);
  s.g_bSpectator = parsed.spectator;
  s.settings = parsed.settings;
  ctx.rules.g_Players[0].Name = s.settings.userName;
  if (parsed.hasRoomName) {
    // On a scaled-down screen the room name starts at size 10; a name longer than ten units is
    // shrunk two more points.
    if (ctx.table.g_fScaleX < 1.0f) form.Location.fontSize = 10;
    if (s.settings.roomName.size() > 10) form.Location.fontSize -= 2;
    form.Location.text = s.settings.roomName;
  }

  form.Sysmsg[0].clearRows();
  form.Sysmsg[0].addRow(u"正在连接服务器...");

  ctx.timers.TimerBong.setEnabled(false);
  s.HandshakeDone = true;

  // Only flag 1 takes the caption and lobby title from the command line; the title is what the
  // lobby window is found by.
  if (s.settings.customLobbyFlag == 1) {
    form.caption = s.settings.captionField;
    s.g_strLobbyTitle = s.settings.lobbyTitleField;
  } else {
    s.g_strLobbyTitle = u"Harrowmere";
  }

  // Built once and kept in the session, so every reconnect attempt resends the same login; a name
  // or verification string that does not fit single bytes throws here.
  s.LoginPacket = wire::encodeLogin(singleByteCodes(s.settings.userName, "user name"),
                                    singleByteCodes(parsed.verification, "verification string"));

  OpenGameConnection(ctx);

  form.visible = true;
  form.AnNiu[0].visible = true;
  form.bringToFront(form.AnNiu[0]);
  BuildPlayControls(ctx);

  ctx.rules.g_Players[0].SeatMask = 0;
  s.reconnected = false;
  s.lobbyMessagesHooked = true;
}

// Runs when the pump's connection step calls it after LaunchTable has opened the connection.
void SendLoginWhenConnected(SessionContext& ctx) {
  NotifyLobby(ctx, kLobbyConnecting);
  const bool connected = WaitUntil(
      ctx,
      [&] {
        const SocketState state = ctx.platform.socketState();
        // A refused or failed attempt ends the wait at once instead of at the limit.
        return state == SocketState::Connected || state == SocketState::Closed ||
               state == SocketState::Error;
      },
      kConnectLimitMs);
  // WaitUntil also returns true on Closed or Error, so the state is checked again; only Connected
  // sends the login.
  if (!connected || ctx.platform.socketState() != SocketState::Connected) {
    GiveUpConnecting(ctx);
    return;
  }
  SendLoginPacket(ctx);
}

// Always throws ClientEnded, after releasing lobby messages and stopping the sound.
void UnloadTable(SessionContext& ctx) {
  ctx.session.lobbyMessagesHooked = false;
  StopSound(ctx);
  throw ClientEnded("the table window was closed");
}

}  // namespace quorral
