#pragma once
// One seat's part of a settled hand applied to its account's record: the
// arithmetic both stores share, so that they cannot drift apart.

#include <algorithm>
#include <cstdint>

#include "account_store.h"

namespace quorral::club {

struct SeatChange {
  // What is added to the coins: a loss is cut to what the account has, so
  // coins never go below zero.
  std::int64_t applied = 0;
  std::int64_t coinsAfter = 0;
  // The score after the hand's levels, never below zero.
  std::int64_t scoreAfter = 0;
};

inline SeatChange changeFor(std::int64_t coins, std::int64_t score, const SeatSettlement& seat) {
  SeatChange change;
  change.applied = std::max(seat.coins, -coins);
  change.coinsAfter = coins + change.applied;
  change.scoreAfter = std::max<std::int64_t>(0, score + seat.levels);
  return change;
}

// The schema both stores create; a store refuses a file or database whose
// schema is newer than it knows.
inline constexpr int kSchemaVersion = 1;

// Token ids are forgotten this long after their expiry, which leaves room
// for clocks that disagree a little between the lobby and the servers.
inline constexpr std::int64_t kTokenMemorySeconds = 3600;

}  // namespace quorral::club
