#pragma once
namespace quorral {
struct SessionContext;
void ResetSession(SessionContext& ctx);  // everything of the table's session, after leaving it
void ResetHand(SessionContext& ctx);     // per-hand state before the next hand
}  // namespace quorral
