#include "table/session_tags.h"

namespace quorral::server::table {
namespace {

// splitmix64: a cheap, well-mixed way to turn any seed, even 0 or 1, into
// unrelated key bits.
std::uint64_t splitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

SessionTagSource::SessionTagSource(std::uint64_t seed) {
  std::uint64_t state = seed;
  const std::uint64_t keys = splitMix64(state);
  xorKey_ = static_cast<std::uint16_t>(keys);
  addKey_ = static_cast<std::uint16_t>(keys >> 16);
  // Odd, so multiplication modulo 2^16 stays invertible.
  multiplier_ = static_cast<std::uint16_t>((keys >> 32) | 1u);
}

std::uint16_t SessionTagSource::next() {
  for (;;) {
    const std::uint16_t tag = permute(++counter_);
    if (tag != 0) return tag;
  }
}

// Each step (xor with a key, odd multiply, xor-shift right, add a key) is a
// bijection on 16-bit values, so their composition is too.
std::uint16_t SessionTagSource::permute(std::uint16_t value) const {
  std::uint32_t x = value ^ xorKey_;
  x = (x * multiplier_) & 0xffffu;
  x ^= x >> 7;
  x = (x + addKey_) & 0xffffu;
  x = (x * 0x2c1bu) & 0xffffu;
  x ^= x >> 8;
  return static_cast<std::uint16_t>(x);
}

}  // namespace quorral::server::table
