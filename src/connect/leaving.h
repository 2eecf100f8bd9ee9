#pragma once
namespace quorral {
struct ConnectContext;
// A numbered window message from the lobby.
void OnLobbyMessage(ConnectContext& ctx, int message);
// Leaving a table: closes the connection and clears everything that belonged to it.
void TearDownSession(ConnectContext& ctx);
// Tells the server at once that the user leaves the table, straight on the socket
// (the callers check that it is connected).
void SendLeaveNow(ConnectContext& ctx);
}  // namespace quorral
