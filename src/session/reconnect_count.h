#pragma once
namespace quorral {
struct SessionContext;

// A tick of the reconnection window's TimerCount, every 3 seconds: the connection is
// back (the window goes), or one more attempt is made, or after 21 attempts the table is
// given up and the user told to log in again.
void TimerCount_Timer(SessionContext& ctx);

// How many attempts a lost connection gets before the table is given up.
inline constexpr int kReconnectAttempts = 21;
}  // namespace quorral
