#pragma once
namespace quorral {
struct ConnectContext;
// Loads the reconnection window hidden; it reopens a connection lost during a hand.
void StartReconnection(ConnectContext& ctx);
}  // namespace quorral
