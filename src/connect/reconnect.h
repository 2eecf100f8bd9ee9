#pragma once
namespace quorral {
struct Context;
// Loads the reconnection window hidden; it reopens a connection lost during a hand.
void StartReconnection(Context& ctx);
}  // namespace quorral
