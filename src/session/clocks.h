#pragma once
namespace quorral {
struct SessionContext;
// Seconds of the call, kitty, play and ready clocks, in that order; a clock that runs
// out acts for the user.
void StepClocks(SessionContext& ctx);
}  // namespace quorral
