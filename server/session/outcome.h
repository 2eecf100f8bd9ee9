#pragma once
// What the transport carries out after a call into the session: packets to
// send and connections to hang up.

#include <cstdint>
#include <vector>

#include "wire/packet.h"

namespace quorral::server::session {

using ConnectionId = std::uint32_t;

struct Send {
  ConnectionId to = 0;
  wire::Packet packet;
};

// What the transport must do after a call into the session: write these
// packets, each to its connection, in order; then hang up on the listed
// connections (after their packets, which are already among the sends):
// `closes` in order (FIN), `resets` at once (RST, unsent bytes dropped).
struct Outcome {
  std::vector<Send> sends;
  std::vector<ConnectionId> closes;
  std::vector<ConnectionId> resets;

  std::vector<wire::Packet> packetsTo(ConnectionId id) const;
  bool hangsUp(ConnectionId id) const;
  bool abortsWithReset(ConnectionId id) const;
  bool empty() const { return sends.empty() && closes.empty() && resets.empty(); }
};

}  // namespace quorral::server::session
