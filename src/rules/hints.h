#pragma once
namespace quorral {
struct Context;
// Works out the sets of hand cards that would follow the current lead, for the hint
// button and the play clock.
void BuildHints(Context& ctx);
}  // namespace quorral
