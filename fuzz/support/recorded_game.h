#pragma once
// One real hand between the client on the fake platform and the reference server
// in-process, recorded once: what the server sent and when, what the client wrote, and
// the moments of the hand's phases. Replaying the server's side into a new client on
// the same steps of the virtual clock brings it to exactly the state it had at any of
// those moments, which is where the client harness starts each run.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/client_core.h"
#include "fake_platform.h"

namespace quorral::fuzz {

// The clock moves in steps; the server's bytes of a step arrive 1 ms after it.
inline constexpr std::int64_t kStepMs = 50;

enum Phase { kSeated, kDealing, kCalling, kKitty, kMidTrick, kHandEnd, kPhaseCount };
const char* PhaseName(int phase);

struct TimedBytes {
  std::int64_t at = 0;
  std::vector<std::uint8_t> bytes;
};

struct RecordedGame {
  std::vector<TimedBytes> deliveries;   // from the server, sent at the end of step `at`
  std::vector<TimedBytes> clientSends;  // what the client wrote, by the step it was seen
  std::int64_t startPressAt = 0;        // the user pressed the start button after this step
  std::array<std::int64_t, kPhaseCount> phaseAt{};
};

// Played on first use with the server's seed 1, and checked to replay identically
// (aborts otherwise: a harness on a diverging replay would fuzz something else).
const RecordedGame& TheRecordedGame();

// Launches the client on the platform (the lobby window present, a player's line) and
// replays the game up to the phase's moment.
void ReplayTo(testing::FakePlatform& platform, ClientCore& core, int phase);

// The types of the whole packets in a run of server bytes.
std::vector<std::uint8_t> PacketTypes(const std::vector<std::uint8_t>& bytes);

}  // namespace quorral::fuzz
