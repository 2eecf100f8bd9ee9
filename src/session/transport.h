#pragma once
#include <cstdint>
#include <span>

#include "session/packet.h"

namespace quorral {
struct Context;

// The socket's data arrival: the bytes go into the receive ring.
void OnDataArrival(Context& ctx, std::span<const std::uint8_t> bytes);
// Queues one packet for the pump to send.
void SendPacket(Context& ctx, Packet packet);
// The pump: one tick of TimerBong.
void TimerBong_Timer(Context& ctx);
void TimerKeepAlive_Timer(Context& ctx);
// The server closed the connection.
void OnSocketClose(Context& ctx);

// Bytes waiting in a ring between its read and write indices.
int RingFill(int read, int write);
}  // namespace quorral
