#pragma once
namespace quorral {
struct SessionContext;
// Table button 2, start / continue: the user is ready for the next hand. The table is
// cleared for it once, and the server told (between hands only); a second press does
// nothing until the next hand may be started.
void PressStartButton(SessionContext& ctx);
}  // namespace quorral
