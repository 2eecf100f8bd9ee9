#pragma once
// Queuing a packet for the pump: every subsystem sends through here.
#include "link/packet.h"

namespace quorral {
struct LinkContext;

// Queues one packet for the pump to send. A chat packet takes the pending chat text
// (and is dropped when there is none); every packet takes the session tag.
void SendPacket(LinkContext& ctx, Packet packet);

// Bytes waiting in a ring between its read and write indices.
int RingFill(int read, int write);
}  // namespace quorral
