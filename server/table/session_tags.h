#pragma once
// Seeded session tags, one for each connection.

#include <cstdint>

namespace quorral::server::table {

// Session tags for new connections. The seed is stretched into keys for a
// fixed permutation of the 16-bit values, and the n-th connection gets the
// image of n. A permutation cannot repeat a value, so 65,535 connections in a
// row get distinct tags; the one n that maps to 0 is skipped because the
// client starts with tag 0 and a zero tag would look like "no tag yet".
// Same seed, same sequence: tests and scripted runs can predict the tags.
class SessionTagSource {
 public:
  explicit SessionTagSource(std::uint64_t seed);

  std::uint16_t next();

 private:
  std::uint16_t permute(std::uint16_t value) const;

  std::uint16_t xorKey_;
  std::uint16_t addKey_;
  std::uint16_t multiplier_;
  std::uint16_t counter_ = 0;
};

}  // namespace quorral::server::table
