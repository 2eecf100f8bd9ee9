#pragma once
namespace quorral {
struct Context;
// A numbered window message from the lobby.
void OnLobbyMessage(Context& ctx, int message);
// Leaving a table: closes the connection and clears everything that belonged to it.
void TearDownSession(Context& ctx);
}  // namespace quorral
