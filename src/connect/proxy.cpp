#include "connect/proxy.h"

#include <charconv>
#include <cstdio>

#include "base/errors.h"
#include "connect/connect_context.h"
#include "link/lobby.h"

namespace quorral {

namespace {

constexpr std::uint8_t kSocksVersion = 0x05;
constexpr std::uint8_t kAuthVersion = 0x01;  // RFC 1929's sub-negotiation version
constexpr std::uint8_t kMethodNone = 0x00;
constexpr std::uint8_t kMethodUserPassword = 0x02;
constexpr std::uint8_t kCommandConnect = 0x01;
constexpr std::uint8_t kAddressIPv4 = 0x01;
constexpr std::uint8_t kAddressName = 0x03;
constexpr std::uint8_t kAddressIPv6 = 0x04;

// Why the proxy refused the CONNECT, by the reply code of RFC 1928.
const char* ConnectRefusal(std::uint8_t code) {
  switch (code) {
    case 0x01: return "general SOCKS server failure";
    case 0x02: return "connection not allowed by ruleset";
    case 0x03: return "network unreachable";
    case 0x04: return "host unreachable";
    case 0x05: return "connection refused";
    case 0x06: return "TTL expired";
    case 0x07: return "command not supported";
    case 0x08: return "address type not supported";
    default: return "unassigned reply code";
  }
}

// The line the user sees when the handshake ends at this step.
const char16_t* FailureLine(std::uint8_t step) {
  if (step <= 2) return u"请求代理失败！";
  if (step <= 4) return u"代理服务器用户验证失败！";
  return u"通过代理连接主站失败！";
}

bool AwaitsReply(std::uint8_t step) {
  return step == 2 || step == 4 || step == 6;
}

std::string Hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// The four parts of a dotted-decimal IPv4 address, or nothing.
bool ParseIPv4(const std::string& address, std::uint8_t (&parts)[4]) {
  const char* at = address.data();
  const char* end = address.data() + address.size();
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (at == end || *at != '.') return false;
      ++at;
    }
    unsigned value = 256;
    const auto [next, error] = std::from_chars(at, end, value);
    if (error != std::errc() || next - at > 3 || value > 255) return false;
    parts[i] = static_cast<std::uint8_t>(value);
    at = next;
  }
  return at == end;
}

void StopProxyTimer(ConnectContext& ctx) {
  ctx.timers.TimerProxy.setEnabled(false);
}

// The handshake has failed: the connection to the proxy is closed and the user told.
// `HandshakeDone` stays false and the pump stays as it was; the next connection (a
// reconnection, the lobby's request to connect again) starts from ConnectViaProxy.
void FailHandshake(ConnectContext& ctx, const Text& line, const std::string& problem) {
  ProxyState& p = ctx.proxy;
  StopProxyTimer(ctx);
  p.ProxyStep = 0;
  ResetProxyBuffer(p);
  ctx.platform.socketClose();
  // Nothing waits for the server's answer any more: the lobby may take the user back.
  ctx.session.g_bAwaitingLogin = false;
  std::fprintf(stderr, "quorral: proxy handshake failed: %s\n", problem.c_str());
  ctx.MainForm.Sysmsg[0].clearRows();
  ctx.MainForm.Sysmsg[0].addRow(line);
  // During a reconnection its own timer makes the next attempt and, at the end, tells
  // the user; a box per attempt would pile up over the table.
  if (ctx.timers.TimerCount.enabled()) return;
  ctx.platform.messageBox(line, u"Quorral", MessageBoxButtons::Ok);
}

// The proxy has confirmed the CONNECT: from here on the socket belongs to the game.
void OpenTunnel(ConnectContext& ctx) {
  SessionState& s = ctx.session;
  StopProxyTimer(ctx);
  ctx.proxy.ProxyStep = 0;
  ResetProxyBuffer(ctx.proxy);
  s.HandshakeDone = true;
  NotifyLobby(ctx, kLobbyConnected);
  ctx.MainForm.Sysmsg[0].clearRows();
  ctx.MainForm.Sysmsg[0].addRow(u"连接代理服务器成功！");
  // The login, or the reconnect request after a loss: LoginPacket is whichever is due.
  ctx.platform.socketSend(s.LoginPacket.bytes());
  ctx.timers.TimerBong.setEnabled(true);
}

// The unread bytes of the proxy buffer, in order.
std::vector<std::uint8_t> PendingReply(const ProxyState& p) {
  std::vector<std::uint8_t> reply;
  for (int at = p.ProxyRead; at != p.ProxyWrite; at = (at + 1) % kProxyBufferSize)
    reply.push_back(p.ProxyBuffer[static_cast<std::size_t>(at)]);
  return reply;
}

// Acts on the verdict on the reply awaited at the current step. `rest` holds the bytes
// of the batch that came after the reply.
std::span<const std::uint8_t> HandleProxyReply(ConnectContext& ctx, const ProxyReplyCheck& check,
                                               std::span<const std::uint8_t> rest) {
  ProxyState& p = ctx.proxy;
  const std::uint8_t step = p.ProxyStep;
  switch (check.verdict) {
    case ProxyReplyVerdict::Incomplete: return {};
    case ProxyReplyVerdict::Refused:
      FailHandshake(ctx, FailureLine(step), check.problem);
      return {};
    case ProxyReplyVerdict::Accepted: break;
  }
  if (step == 6) {
    OpenTunnel(ctx);
    return rest;
  }
  // Before the next request the proxy has nothing more to say: more is not SOCKS5.
  if (!rest.empty()) {
    FailHandshake(
        ctx, FailureLine(step),
        "the proxy sent more than its reply (" + std::to_string(rest.size()) + " bytes beyond it)");
    return {};
  }
  // After the method choice: the user name and password when the proxy asks for them.
  const bool wantsPassword = step == 2 && PendingReply(p)[1] == kMethodUserPassword;
  SendProxyStep(ctx, wantsPassword ? 3 : 5);
  return {};
}

}  // namespace

ProxyReplyCheck CheckProxyReply(std::uint8_t step, std::span<const std::uint8_t> reply) {
  ProxyReplyCheck check;
  auto refuse = [&](std::string problem) {
    check.verdict = ProxyReplyVerdict::Refused;
    check.problem = std::move(problem);
    return check;
  };
  const std::size_t have = reply.size();
  switch (step) {
    case 2:
      check.length = 2;
      if (have >= 1 && reply[0] != kSocksVersion)
        return refuse("the proxy does not speak SOCKS5 (version " + Hex(reply[0]) + ")");
      if (have >= 2 && reply[1] != kMethodNone && reply[1] != kMethodUserPassword)
        return refuse(reply[1] == 0xFF
                          ? "the proxy accepts none of the offered methods"
                          : "the proxy chose method " + Hex(reply[1]) + ", which was not offered");
      break;
    case 4:
      check.length = 2;
      if (have >= 1 && reply[0] != kAuthVersion)
        return refuse("bad version " + Hex(reply[0]) + " of the user name and password status");
      if (have >= 2 && reply[1] != 0x00)
        return refuse("the proxy refused the user name and password (status " + Hex(reply[1]) +
                      ")");
      break;
    case 6:
      if (have >= 1 && reply[0] != kSocksVersion)
        return refuse("bad version " + Hex(reply[0]) + " of the CONNECT reply");
      if (have >= 2 && reply[1] != 0x00)
        return refuse("the proxy could not connect to the game server: " +
                      std::string(ConnectRefusal(reply[1])) + " (" + Hex(reply[1]) + ")");
      // Byte 2 is reserved; byte 3 gives the form of the bound address that follows,
      // and with it the reply's length.
      if (have < 4) return check;
      switch (reply[3]) {
        case kAddressIPv4: check.length = 4 + 4 + 2; break;
        case kAddressIPv6: check.length = 4 + 16 + 2; break;
        case kAddressName:
          if (have < 5) return check;
          if (reply[4] == 0) return refuse("the CONNECT reply names an empty host");
          check.length = 5 + reply[4] + 2;
          break;
        default: return refuse("unknown address type " + Hex(reply[3]) + " in the CONNECT reply");
      }
      break;
    default: return refuse("no reply is awaited at step " + std::to_string(step));
  }
  if (check.length != 0 && have >= check.length) check.verdict = ProxyReplyVerdict::Accepted;
  return check;
}

std::vector<std::uint8_t> ProxyConnectRequest(const std::string& address, std::uint16_t port) {
  std::vector<std::uint8_t> request{kSocksVersion, kCommandConnect, 0x00};
  std::uint8_t parts[4];
  if (ParseIPv4(address, parts)) {
    request.push_back(kAddressIPv4);
    request.insert(request.end(), std::begin(parts), std::end(parts));
  } else {
    if (address.empty() || address.size() > 255) return {};
    request.push_back(kAddressName);
    request.push_back(static_cast<std::uint8_t>(address.size()));
    request.insert(request.end(), address.begin(), address.end());
  }
  request.push_back(static_cast<std::uint8_t>(port / 256));
  request.push_back(static_cast<std::uint8_t>(port % 256));
  return request;
}

void ResetProxyBuffer(ProxyState& proxy) {
  proxy.ProxyRead = 0;
  proxy.ProxyWrite = 0;
}

void ConnectViaProxy(ConnectContext& ctx) {
  SessionState& s = ctx.session;
  ProxyState& p = ctx.proxy;
  s.HandshakeDone = false;
  // From here until the server answers the login the table is busy connecting; a
  // teardown clears the mark, and with it ends a handshake still running.
  s.g_bAwaitingLogin = true;
  p.ProxyStep = 0;
  ResetProxyBuffer(p);
  p.stepStartedMs = ctx.platform.nowMs();
  ctx.platform.socketConnect(s.settings.proxyHost, s.settings.proxyPort);
  // Restarted, also when a handshake was already running.
  StopProxyTimer(ctx);
  ctx.timers.TimerProxy.setEnabled(true);
}

void SendProxyStep(ConnectContext& ctx, std::uint8_t step) {
  const LaunchSettings& settings = ctx.session.settings;
  ProxyState& p = ctx.proxy;
  std::vector<std::uint8_t> request;
  switch (step) {
    case 1: request = {kSocksVersion, 2, kMethodNone, kMethodUserPassword}; break;
    case 3: {
      const std::string& user = settings.proxyUser;
      const std::string& password = settings.proxyPassword;
      if (user.size() > 255 || password.size() > 255) {
        FailHandshake(ctx, FailureLine(step),
                      "the proxy user name or password is longer than 255 bytes");
        return;
      }
      request.push_back(kAuthVersion);
      request.push_back(static_cast<std::uint8_t>(user.size()));
      request.insert(request.end(), user.begin(), user.end());
      request.push_back(static_cast<std::uint8_t>(password.size()));
      request.insert(request.end(), password.begin(), password.end());
      break;
    }
    case 5:
      request = ProxyConnectRequest(settings.serverAddress, settings.serverPort);
      if (request.empty()) {
        FailHandshake(ctx, FailureLine(step), "the game server's address cannot be sent");
        return;
      }
      break;
    default: return;
  }
  p.ProxyStep = static_cast<std::uint8_t>(step + 1);
  ResetProxyBuffer(p);
  p.stepStartedMs = ctx.platform.nowMs();
  ctx.platform.socketSend(request);
  // The request held the password: it does not stay behind in memory.
  std::fill(request.begin(), request.end(), std::uint8_t{0});
}

std::span<const std::uint8_t> HandleProxyBytes(ConnectContext& ctx,
                                               std::span<const std::uint8_t> bytes) {
  ProxyState& p = ctx.proxy;
  ProxyReplyCheck check;
  std::size_t used = 0;
  // Byte by byte, so that the reply ends where it ends: what follows it is not the proxy's.
  while (used < bytes.size()) {
    p.ProxyBuffer[static_cast<std::size_t>(p.ProxyWrite)] = bytes[used++];
    p.ProxyWrite = (p.ProxyWrite + 1) % kProxyBufferSize;
    if (p.ProxyWrite == p.ProxyRead) {
      ReturnToLobby(ctx);
      throw ClientEnded("the proxy buffer overflowed");
    }
    // Before the greeting has gone out nothing is awaited; such bytes go with the next
    // request's reset.
    if (!AwaitsReply(p.ProxyStep)) continue;
    check = CheckProxyReply(p.ProxyStep, PendingReply(p));
    if (check.verdict != ProxyReplyVerdict::Incomplete) break;
  }
  return HandleProxyReply(ctx, check, bytes.subspan(used));
}

void TimerProxy_Timer(ConnectContext& ctx) {
  SessionState& s = ctx.session;
  ProxyState& p = ctx.proxy;
  // The tunnel stands, or the table was left meanwhile (the teardown clears the mark).
  if (s.HandshakeDone || !s.g_bAwaitingLogin) {
    StopProxyTimer(ctx);
    p.ProxyStep = 0;
    return;
  }
  const std::int64_t elapsed = ctx.platform.nowMs() - p.stepStartedMs;
  const SocketState state = ctx.platform.socketState();
  if (p.ProxyStep == 0) {
    if (state == SocketState::Connected) {
      SendProxyStep(ctx, 1);
      // Watched as any fresh connection: a loss is noticed once the pump runs.
      s.g_bLinkWatch = true;
      s.linkTicks = 0;
    } else if (state != SocketState::Connecting) {
      FailHandshake(ctx, u"连接代理服务器失败！", "the proxy could not be reached");
    } else if (elapsed >= kProxyConnectLimitMs) {
      FailHandshake(ctx, u"连接代理服务器失败！",
                    "the proxy did not accept the connection in time");
    }
    return;
  }
  if (state != SocketState::Connected) {
    FailHandshake(ctx, FailureLine(p.ProxyStep), "the proxy closed the connection");
  } else if (elapsed >= kProxyReplyLimitMs) {
    FailHandshake(ctx, FailureLine(p.ProxyStep), "the proxy did not answer in time");
  }
}

}  // namespace quorral
