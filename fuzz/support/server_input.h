#pragma once
// How the server harness reads its input, shared with the seed generator: a list of
// steps, each an opening byte and its operands.
#include <cstddef>
#include <cstdint>

namespace quorral::fuzz::server_input {

// The low two bits of the opening byte.
enum Step : std::uint8_t {
  // The next 272 bytes (fewer at the input's end) arrive on connection (byte >> 2) of
  // those open, counted round.
  kPacket = 0,
  // A piece: the next byte gives its length (0..63), then that many bytes arrive.
  kPiece = 1,
  // Time passes: the next byte times 20 ms, in ticks of 50 ms.
  kWait = 2,
  // (byte >> 2) even: the connection (byte >> 3) hangs up; odd: a new one opens.
  kLink = 3,
};

inline constexpr std::size_t kPacketBytes = 272;
inline constexpr int kWaitUnitMs = 20;

}  // namespace quorral::fuzz::server_input
