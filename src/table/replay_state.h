#pragma once
// What the replay keeps while the client runs: the hands of the replay file, the hand
// being recorded, and which hand and trick the replay window shows.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "base/text.h"
#include "table/replay_record.h"

namespace quorral {

struct ReplayState {
  // The file is read once, at the first hand recorded or the first opening of the window.
  bool fileRead = false;
  std::vector<ReplayHand> hands;  // oldest first
  // A damaged or foreign file: the notice that names it. The file is left as it is until
  // a hand is recorded; then it is moved aside (".bad") and a new file begun.
  Text fault;
  bool faultyFileOnDisk = false;
  bool faultNoticed = false;  // the notice went to the system lines once

  // The hand being recorded, from its full deal to its settlement.
  std::optional<ReplayHand> recording;
  ReplayTrick openTrick;
  bool playHandTaken = false;
  std::array<std::int64_t, 4> tallyAtDeal{};
  // The hands of this session as the tally numbers them, to the hands of the file.
  std::map<int, std::uint32_t> sequenceOfHandNo;

  // The window: the hand shown (an index into hands; -1 none) and the tricks shown of it
  // (1: the first trick).
  int shownHand = -1;
  int shownTricks = 0;
};

}  // namespace quorral
