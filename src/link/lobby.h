#pragma once
// The two ways the client reaches the lobby window, found by its title.
namespace quorral {
struct LinkContext;

// Lobby notifications the client posts.
enum LobbyMessage : int {
  kLobbyConnecting = 22,  // the client is about to wait for its connection
  kLobbyConnected = 771,  // the connection (or the proxy tunnel) is open; login accepted
  kLobbyHandDealt = 1127,
  // The answers to the lobby's requests (connect/leaving.h).
  kLobbyFree = 1024,           // no hand runs, or the table has been left
  kLobbyHandRunning = 1125,    // a hand is being played: the client is not free to leave
  kLobbyBusyLoggingIn = 1126,  // the login is not answered yet
};

// Restores the lobby window and returns; without a lobby window the client ends.
void ReturnToLobby(LinkContext& ctx);
// Posts a message with both parameters 0 to the lobby window, if there is one.
void NotifyLobby(LinkContext& ctx, int message);
}  // namespace quorral
