#pragma once
// The recorder of the replay (回放): it follows the hand's messages after their handlers
// have run and, at the settlement, keeps the hand in the replay file. A hand is recorded
// from a full deal to its settlement; one joined half-way (after a reconnect) is not.
#include "link/messages.h"

namespace quorral {
struct SessionContext;

void RecordForReplay(SessionContext& ctx, const wire::Deal& message);
void RecordForReplay(SessionContext& ctx, const wire::TrumpCall& message);
void RecordForReplay(SessionContext& ctx, const wire::Kitty& message);
void RecordForReplay(SessionContext& ctx, const wire::PlayTurn& message);
void RecordForReplay(SessionContext& ctx, const wire::HandResult& message);
// The other messages tell the replay nothing.
template <class Message>
void RecordForReplay(SessionContext&, const Message&) {}

}  // namespace quorral
