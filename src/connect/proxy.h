#pragma once
#include <cstdint>
#include <span>

namespace quorral {
struct ConnectContext;
// Opens the connection through the SOCKS5 proxy of the command line; sends the login
// itself once the tunnel stands.
void ConnectViaProxy(ConnectContext& ctx);
// Bytes that arrive while the handshake owns the socket.
void HandleProxyBytes(ConnectContext& ctx, std::span<const std::uint8_t> bytes);
}  // namespace quorral
