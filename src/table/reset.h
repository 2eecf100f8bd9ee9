#pragma once
namespace quorral {
struct TableContext;
// Clears the table and the per-hand state for a new hand.
void ResetTable(TableContext& ctx);
}  // namespace quorral
