#pragma once
#include "session/packet.h"

namespace quorral {
struct Context;

// Stores the session tag (not from a reconnect answer) and hands the packet to the
// handler of its type; a type the client does not know is ignored.
void DispatchPacket(Context& ctx, const Packet& packet);
}  // namespace quorral
