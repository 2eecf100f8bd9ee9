#pragma once
namespace quorral {
struct ConnectContext;

// The lobby's requests to the table window, all with both parameters 0.
enum LobbyRequest : int {
  kConnectAgain = 22,    // connect to the server again with the command line's login
  kLeaveWhenFree = 771,  // leave unless logging in or in a hand; else say why not
  kLeaveNow = 1024,      // leave at once, also during a hand
  kAskState = 1125,      // answer whether a hand runs
};

// A numbered window message from the lobby; numbers that are not requests are ignored.
void OnLobbyMessage(ConnectContext& ctx, int message);
// Leaving a table: closes the connection and clears everything that belonged to it.
void TearDownSession(ConnectContext& ctx);
// Tells the server at once that the user leaves the table, straight on the socket
// (the callers check that it is connected), and gives the packet time to go out.
void SendLeaveNow(ConnectContext& ctx);
}  // namespace quorral
