#pragma once
namespace quorral {
struct SessionContext;
void ResetSession(SessionContext& ctx);  // everything of the table's session, after leaving it
// What the session and the new-hand resets both put back: the hands, the profile count,
// and the calling, trump, hint and total state of the hand. The hands dealt so far are
// still counted, and the packets waiting stay.
void ResetHandState(SessionContext& ctx);
// Per-hand state before the next hand; the packets waiting in both rings are dropped.
void ResetHand(SessionContext& ctx);
// The table is given up (no connection, a silent server, a lost link between hands):
// the table window is minimised, the lobby restored, the session torn down and reset,
// the table cleared. What the user is told is the caller's.
void GiveUpTable(SessionContext& ctx);
}  // namespace quorral
