#pragma once
namespace quorral {
struct Context;
void ResetSession(Context& ctx);  // everything of the table's session, after leaving it
void ResetHand(Context& ctx);     // per-hand state before the next hand
}  // namespace quorral
