/*
 * Collects stream bytes into a partial buffer that persists across feed calls, and returns each
 * packet as soon as its 272nd byte arrives. Leftover bytes wait for the next call.
 */
#include "wire/packet_assembler.h"

#include <algorithm>

namespace quorral::server::wire {

std::vector<Packet> PacketAssembler::feed(std::span<const std::uint8_t> bytes) {
  std::vector<Packet> packets;
  while (!bytes.empty()) {
    // Only enough bytes are taken to finish the current packet. With 200 bytes filled and 100
    // arriving, 72 complete the packet and the remaining 28 start the next one.
    const std::size_t take = std::min(bytes.size(), kPacketSize - filled_);
    std::copy_n(bytes.begin(), take, partial_.begin() + static_cast<std::ptrdiff_t>(filled_));
    filled_ += take;
    bytes = bytes.subspan(take);
    if (filled_ == kPacketSize) {
      packets.emplace_back(std::span<const std::uint8_t, kPacketSize>(partial_));
      filled_ = 0;
    }
  }
  return packets;
}

}  // namespace quorral::server::wire
