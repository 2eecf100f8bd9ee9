/*
 * Both functions find the lobby window by the session's lobby title: ReturnToLobby restores it and
 * ends the client when none exists, while NotifyLobby posts only when found.
 */
#include "session/lobby.h"

#include "core/context.h"
#include "core/errors.h"

namespace quorral {

void ReturnToLobby(Context& ctx) {
  const ForeignWindow lobby = ctx.platform.findWindow(ctx.session.g_strLobbyTitle);
  if (lobby == 0) throw ClientEnded("no lobby window to return to");
  ctx.platform.sendWindowCommand(lobby, ForeignWindowCommand::Restore);
}

void NotifyLobby(Context& ctx, int message) {
  const ForeignWindow lobby = ctx.platform.findWindow(ctx.session.g_strLobbyTitle);
  if (lobby != 0) ctx.platform.postMessage(lobby, message);
}

}  // namespace quorral
