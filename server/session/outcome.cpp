/*
 * Linear scans over an Outcome's lists: the packets bound for one connection, kept in send order,
 * and whether that connection appears among the closes or among the resets.
 */
#include "session/outcome.h"

#include <algorithm>

namespace quorral::server::session {

std::vector<wire::Packet> Outcome::packetsTo(ConnectionId id) const {
  std::vector<wire::Packet> packets;
  for (const Send& send : sends)
    if (send.to == id) packets.push_back(send.packet);
  return packets;
}

bool Outcome::hangsUp(ConnectionId id) const {
  return std::find(closes.begin(), closes.end(), id) != closes.end();
}

bool Outcome::abortsWithReset(ConnectionId id) const {
  return std::find(resets.begin(), resets.end(), id) != resets.end();
}

}  // namespace quorral::server::session
