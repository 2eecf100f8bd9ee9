#include "settlement_crash.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace quorral::club {

namespace {

struct Crash {
  bool armed = false;
  int oneIn = 1;
  std::mt19937_64 draw;
};

Crash& crash() {
  static Crash state;
  return state;
}

}  // namespace

void armSettlementCrash(std::uint64_t seed, int oneIn) {
  Crash& state = crash();
  state.armed = true;
  state.oneIn = oneIn < 1 ? 1 : oneIn;
  state.draw.seed(seed);
}

void settlementStep() {
  Crash& state = crash();
  if (!state.armed || state.draw() % static_cast<std::uint64_t>(state.oneIn) != 0) return;
  // stderr is unbuffered: the line is out before the process is gone.
  std::fputs("settlement crash: the process dies in the middle of a settlement\n", stderr);
  std::_Exit(kSettlementCrashStatus);
}

}  // namespace quorral::club
