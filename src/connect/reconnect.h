#pragma once
namespace quorral {
struct ConnectContext;
// Loads the reconnection window hidden; it reopens a connection lost during a hand.
void StartReconnection(ConnectContext& ctx);
// The reconnection window's timers: the next attempt, and the seconds shown.
void TimerReconnect_Timer(ConnectContext& ctx);
void TimerCount_Timer(ConnectContext& ctx);
}  // namespace quorral
