#pragma once
namespace quorral {
struct Context;
// Clears the table and the per-hand state for a new hand.
void ResetTable(Context& ctx);
}  // namespace quorral
