#include "session/session_reset.h"

#include "connect/leaving.h"
#include "link/lobby.h"
#include "session/session_context.h"
#include "table/reset.h"

namespace quorral {
// The per-session and per-hand state they clear arrives with the seating and hand work.
void ResetSession(SessionContext&) {}
void ResetHand(SessionContext&) {}

void GiveUpTable(SessionContext& ctx) {
  ctx.MainForm.minimised = true;
  ReturnToLobby(ctx);
  ctx.session.g_bTableCleared = false;
  TearDownSession(ctx);
  ResetSession(ctx);
  ResetTable(ctx);
}
}  // namespace quorral
