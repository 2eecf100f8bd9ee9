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
void TimerKeepAlive_Timer(SessionContext& ctx);
// The server closed the connection.
void OnSocketClose(SessionContext& ctx);
}  // namespace quorral
