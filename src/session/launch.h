#pragma once
#include <optional>
#include <vector>

#include "base/text.h"
#include "link/session_state.h"

namespace quorral {
struct SessionContext;

// The table window's load: from the single-instance check to the started connection.
void LaunchTable(SessionContext& ctx);

// What the command line holds, parsed as launch does it; a bad numeric field or a bad
// spectator tail throws RunTimeError.
struct ParsedCommandLine {
  LaunchSettings settings;
  Text verification;
  bool spectator = false;
  bool hasRoomName = false;
};
ParsedCommandLine ParseCommandLine(const Text& line);

// The pump's connection step: at its fourth tick, wait for the socket and send the login.
void SendLoginWhenConnected(SessionContext& ctx);

// The table window's unload: sound off, lobby messages released, the client ends.
void UnloadTable(SessionContext& ctx);

// How long the client waits for a direct connection to open.
inline constexpr int kConnectLimitMs = 20000;
}  // namespace quorral
