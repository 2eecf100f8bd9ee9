#pragma once
namespace quorral {
struct Context;
// Seconds of the call, kitty, play and ready clocks, in that order; a clock that runs
// out acts for the user.
void StepClocks(Context& ctx);
// Stops all four clocks.
void StopClocks(Context& ctx);
}  // namespace quorral
