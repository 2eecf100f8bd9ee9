#pragma once
// Test mode for the crash tests of the settlements: the process dies at a
// random step of a settlement's transaction, abruptly, as a kill or a power
// cut would take it (no destructor runs, nothing is flushed or rolled back
// by the program). The stores call settlementStep() between the writes of
// a settlement; unarmed, it does nothing.

#include <cstdint>

namespace quorral::club {

// From now on each step dies with a chance of one in `oneIn`, drawn from
// `seed`, with exit status kSettlementCrashStatus.
void armSettlementCrash(std::uint64_t seed, int oneIn);
void settlementStep();

inline constexpr int kSettlementCrashStatus = 86;

}  // namespace quorral::club
