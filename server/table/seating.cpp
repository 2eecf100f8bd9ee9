/*
 * Tracks only which of the four seats are taken. take scans up from seat 0 for the first free
 * seat. release and isTaken accept out-of-range seats quietly instead of throwing.
 */
#include "table/seating.h"

#include <algorithm>

namespace quorral::server::table {

std::optional<int> Seating::take() {
  for (int seat = 0; seat < kSeatCount; ++seat) {
    if (!taken_[static_cast<std::size_t>(seat)]) {
      taken_[static_cast<std::size_t>(seat)] = true;
      return seat;
    }
  }
  return std::nullopt;
}

void Seating::release(int seat) {
  if (seat >= 0 && seat < kSeatCount) taken_[static_cast<std::size_t>(seat)] = false;
}

bool Seating::isTaken(int seat) const {
  return seat >= 0 && seat < kSeatCount && taken_[static_cast<std::size_t>(seat)];
}

int Seating::takenCount() const {
  // Counts the true flags, giving a value from 0 to kSeatCount.
  return static_cast<int>(std::count(taken_.begin(), taken_.end(), true));
}

}  // namespace quorral::server::table
