#pragma once
namespace quorral {
struct SessionContext;
void ResetSession(SessionContext& ctx);  // everything of the table's session, after leaving it
// What the session and the new-hand resets both put back: the hands, the profile count,
// and the calling, trump, hint and total state of the hand. The hands dealt so far are
// still counted, and the packets waiting stay.
void ResetHandState(SessionContext& ctx);
// Per-hand state before the next hand; the packets waiting to go out are dropped, those
// received and waiting for the pump are kept.
void ResetHand(SessionContext& ctx);
// The table is given up (no connection, a silent server, a lost link between hands):
// the table window is minimised, the lobby restored, the session torn down and reset,
// the table cleared. What the user is told is the caller's.
void GiveUpTable(SessionContext& ctx);

// What the user is told when the server is gone.
inline constexpr char16_t kServerLostText[] = u"已经与服务器断开连接，请重新入座！";
// The server is gone and no hand is left to get back into: the table is given up, and the
// leave notice says why. The tear-down clears the table's system lines, so the notice is
// shown after it; it stays up over the lobby until the user has read it.
void LeaveLostServer(SessionContext& ctx);
}  // namespace quorral
