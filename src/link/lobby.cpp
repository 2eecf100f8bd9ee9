/*
 * Both functions find the lobby window by the session's lobby title; returning restores it, while
 * a notification is simply dropped when none is found.
 */
#include "link/lobby.h"

#include "base/errors.h"
#include "link/link_context.h"

namespace quorral {

void ReturnToLobby(LinkContext& ctx) {
  const ForeignWindow lobby = ctx.platform.findWindow(ctx.session.g_strLobbyTitle);
  // With no lobby the client cannot go back anywhere, so it ends by throwing instead of restoring.
  if (lobby == 0) throw ClientEnded("no lobby window to return to");
  ctx.platform.sendWindowCommand(lobby, ForeignWindowCommand::Restore);
}

void NotifyLobby(LinkContext& ctx, int message) {
  const ForeignWindow lobby = ctx.platform.findWindow(ctx.session.g_strLobbyTitle);
  if (lobby != 0) ctx.platform.postMessage(lobby, message);
}

}  // namespace quorral
