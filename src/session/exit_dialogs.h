#pragma once
// The buttons of the exit confirmation and of the leave notice that leave the table.
// Their Cancel buttons only close their window (CloseExitDialog, CloseLeaveNotice).
namespace quorral {
struct SessionContext;

// The user confirms leaving: the server is told when it can still hear it, the session
// is torn down and the user goes back to the lobby (without a lobby the client ends).
void OnExitConfirmClick(SessionContext& ctx);
// The table is over and the user takes note: back to the lobby as after leaving.
void OnLeaveNoticeConfirmClick(SessionContext& ctx);
}  // namespace quorral
