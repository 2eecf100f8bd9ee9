#pragma once
#include "link/packet.h"

namespace quorral {
struct SessionContext;

// Stores the session tag (not from a reconnect answer) and hands the packet to the
// handler of its type; a type the client does not know is ignored.
void DispatchPacket(SessionContext& ctx, const Packet& packet);
}  // namespace quorral
