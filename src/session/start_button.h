#pragma once
namespace quorral {
struct SessionContext;
// The user is ready for the next hand, by the start button or the ready clock: the button
// goes inert with its continue look, the user's ready mark shows, the table is cleared for
// the hand once, and the server is told (between hands only).
void TakeReadyStep(SessionContext& ctx);
// Table button 2, start / continue: the ready step, once; a second press does nothing until
// the next hand may be started. The ready clock stops.
void PressStartButton(SessionContext& ctx);
}  // namespace quorral
