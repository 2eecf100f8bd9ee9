#pragma once
// Cuts whole packets out of the TCP byte stream.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "wire/packet.h"

namespace quorral::server::wire {

// TCP delivers a byte stream with no framing besides the fixed packet size,
// so packets are cut from it in 272-byte steps whatever the segment
// boundaries were. One assembler per connection.
class PacketAssembler {
 public:
  std::vector<Packet> feed(std::span<const std::uint8_t> bytes);

  // Bytes of a packet that has not arrived completely yet.
  std::size_t pendingBytes() const { return filled_; }

 private:
  Packet::Bytes partial_{};
  std::size_t filled_ = 0;
};

}  // namespace quorral::server::wire
