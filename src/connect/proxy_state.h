#pragma once
// The SOCKS5 handshake's own state; `HandshakeDone`, which routes the socket's bytes, is
// session state (link/session_state.h), since the receive handler reads it.
#include <array>
#include <cstdint>

namespace quorral {

inline constexpr int kProxyBufferSize = 1024;

struct ProxyState {
  // 0 connecting to the proxy (nothing sent), 1 send the greeting, 2 waiting for the
  // method choice, 3 send user name and password, 4 waiting for their status, 5 send the
  // CONNECT, 6 waiting for its reply.
  std::uint8_t ProxyStep = 0;
  // The proxy's replies, apart from the game's receive ring; emptied at every request.
  std::array<std::uint8_t, kProxyBufferSize> ProxyBuffer{};
  int ProxyRead = 0;
  int ProxyWrite = 0;
  // When the current step began (the connection was started or the request sent), for
  // the time-outs of the proxy timer.
  std::int64_t stepStartedMs = 0;
};

}  // namespace quorral
