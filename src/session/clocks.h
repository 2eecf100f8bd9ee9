#pragma once
namespace quorral {
struct SessionContext;
// Seconds of the call, kitty, play and ready clocks, in that order; a clock that runs
// out acts for the user. True when a clock took its step of a second.
bool StepClocks(SessionContext& ctx);
}  // namespace quorral
