#pragma once
namespace quorral {
struct RulesState;
// Works out the sets of hand cards that would follow the current lead, for the hint
// button and the play clock.
void BuildHints(RulesState& r);
}  // namespace quorral
