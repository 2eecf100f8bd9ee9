#pragma once
#include <cstdint>
#include <span>

#include "link/packet.h"

namespace quorral {
struct SessionContext;

// The socket's data arrival: the bytes go into the receive ring.
void OnDataArrival(SessionContext& ctx, std::span<const std::uint8_t> bytes);
// The pump: one tick of TimerBong.
void TimerBong_Timer(SessionContext& ctx);
// True when no tick of the pump can do more than count until an event reaches the core: a
// packet or a close from the socket, a timer of its own, the user or the lobby. Nothing is
// queued to send, no packet waits, no connection is being made, no button blinks, no clock
// runs, the server's silence is not being counted and the watched link is up. Such ticks
// may be run late, all at once before that event, with the same result.
bool PumpWaitsForAnEvent(SessionContext& ctx);
void TimerKeepAlive_Timer(SessionContext& ctx);
// The server closed the connection.
void OnSocketClose(SessionContext& ctx);
}  // namespace quorral
