#pragma once
namespace quorral {
struct Context;
// Checks the raised hand cards and plays them, or shows why they may not be played.
void PlaySelected(Context& ctx);
}  // namespace quorral
