#pragma once
#include <cstdint>
#include <span>

namespace quorral {
struct Context;
// Opens the connection through the SOCKS5 proxy of the command line; sends the login
// itself once the tunnel stands.
void ConnectViaProxy(Context& ctx);
// Bytes that arrive while the handshake owns the socket.
void HandleProxyBytes(Context& ctx, std::span<const std::uint8_t> bytes);
}  // namespace quorral
