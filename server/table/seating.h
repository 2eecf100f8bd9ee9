#pragma once
// The four seats, their masks, and logins taking them.

#include <array>
#include <cstdint>
#include <optional>

namespace quorral::server::table {

inline constexpr int kSeatCount = 4;

// Seats 0..3 travel as masks 1, 2, 4, 8; seats two apart are partners.
constexpr std::uint8_t seatMask(int seat) {
  return static_cast<std::uint8_t>(1u << seat);
}

// The seat of a mask naming exactly one seat; nothing for any other byte.
constexpr std::optional<int> seatOfMask(std::uint8_t mask) {
  for (int seat = 0; seat < kSeatCount; ++seat)
    if (mask == seatMask(seat)) return seat;
  return std::nullopt;
}

// Which of the four seats are occupied. A newcomer gets the lowest free seat,
// so a player who rejoins after a leave fills the hole rather than a new one.
// Computer players will take seats through the same calls.
class Seating {
 public:
  // The seat taken, or nothing when the table is full.
  std::optional<int> take();
  // Releasing a free or out-of-range seat is ignored: a disconnect may race
  // with a refusal, and neither must unseat someone else.
  void release(int seat);

  bool isTaken(int seat) const;
  int takenCount() const;

 private:
  std::array<bool, kSeatCount> taken_{};
};

}  // namespace quorral::server::table
