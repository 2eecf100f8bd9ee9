#pragma once
// The SOCKS5 proxy path (RFC 1928, with the user name and password of RFC 1929): the
// client connects to the proxy, greets it, authenticates when asked, and has it CONNECT
// to the game server. Until the proxy confirms the tunnel, `HandshakeDone` is false and
// every received byte comes here instead of the game's receive ring; then the login goes
// out and the message pump starts.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quorral {
struct ConnectContext;
struct ProxyState;

// How long the proxy may take to accept the connection, and to answer each request.
inline constexpr int kProxyConnectLimitMs = 20000;
inline constexpr int kProxyReplyLimitMs = 20000;

// Opens the connection to the proxy of the command line. The proxy timer carries the
// handshake on once the connection stands; the login is sent when the tunnel is open.
void ConnectViaProxy(ConnectContext& ctx);

// Builds and sends the request of step 1 (greeting), 3 (user name and password) or 5
// (CONNECT), and moves on to the step that waits for its reply (2, 4 or 6).
void SendProxyStep(ConnectContext& ctx, std::uint8_t step);

// Bytes that arrived while the handshake owns the socket. Returns the bytes that follow
// the proxy's last reply when this batch opened the tunnel: they are the game server's.
std::span<const std::uint8_t> HandleProxyBytes(ConnectContext& ctx,
                                               std::span<const std::uint8_t> bytes);

// Empties the proxy buffer.
void ResetProxyBuffer(ProxyState& proxy);

// The proxy timer: sends the greeting once the connection to the proxy stands, and ends
// a handshake whose proxy cannot be reached, closes the connection or stops answering.
void TimerProxy_Timer(ConnectContext& ctx);

// --- the wire of the handshake, for the steps above and their tests

// What a reply received so far amounts to.
enum class ProxyReplyVerdict { Incomplete, Accepted, Refused };
struct ProxyReplyCheck {
  ProxyReplyVerdict verdict = ProxyReplyVerdict::Incomplete;
  std::size_t length = 0;  // bytes of the whole reply, once known
  std::string problem;     // why a reply was refused, in words for stderr
};
// Judges the bytes of the reply awaited at step 2, 4 or 6, as far as they go: a wrong
// byte is refused at once, a reply too short waits for more.
ProxyReplyCheck CheckProxyReply(std::uint8_t step, std::span<const std::uint8_t> reply);

// The CONNECT request for the game server: an IPv4 address when the address is one in
// dotted decimal, else a host name for the proxy to resolve. Empty when the address can
// be neither (empty, or longer than 255 bytes).
std::vector<std::uint8_t> ProxyConnectRequest(const std::string& address, std::uint16_t port);

}  // namespace quorral
