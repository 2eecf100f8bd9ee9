#pragma once
// A short hand played through the client's own handlers and settled, so that the replay
// window (回放) has a real hand to show: three tricks, the last opened by a failed throw.
#include "sample_table.h"

namespace quorral {

// Seats the sample players, deals, plays the three tricks and settles the hand; the replay
// file goes to a folder of its own, never the user's. Then opens the replay from the tally
// and steps to the third trick.
void PlaySampleReplayHand(SampleTable& table);

}  // namespace quorral
