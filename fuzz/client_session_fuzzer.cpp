// A logged-in client fed any bytes from the server, through the real receive path: the
// socket's data arrival, the receive ring, the pump and the dispatcher, on the fake
// platform's virtual clock. Each run starts at a moment of a real hand against the
// reference server (support/recorded_game.h): the first byte's low three bits choose
// it (seated, dealing, calling, kitty, mid-trick, hand end; 6 and 7 count round). The
// rest arrives in 272-byte reads 30 ms apart, the first read shortened by the first
// byte's high bits so that packets straddle reads; then the clock runs on for 12 s, so
// that the clocks and animations act on what arrived. A run-time error is a correct end
// (the client hands back to the lobby); a sanitizer report, a crash or a hang is not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "recorded_game.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quorral::fuzz::TheRecordedGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  quorral::testing::FakePlatform platform;
  quorral::ClientCore core(platform);
  quorral::fuzz::ReplayTo(platform, core, data[0] % 8 % quorral::fuzz::kPhaseCount);

  constexpr std::size_t kRead = 272;
  std::size_t next = 1;
  std::size_t read = kRead - (data[0] >> 3) * 8;
  std::int64_t at = platform.now();
  while (next < size) {
    const std::size_t length = std::min(read, size - next);
    platform.serverSends(at += 30, std::vector<std::uint8_t>(data + next, data + next + length));
    next += length;
    read = kRead;
  }
  platform.runUntil(at + 12'000);
  return 0;
}
