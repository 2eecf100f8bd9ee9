#pragma once
// The user's failed throw, as the client goes through it when the server refuses it:
// the packets of a hand the user leads, dispatched to the client's own handlers, the throw
// raised and played with the play button, and the server's correction.
#include <functional>

#include "sample_table.h"

namespace quorral {

// Seats the sample players, deals the user twelve cards (the deal animation run to its
// end), names the final trump and gives the user the lead; then raises the ace, king and
// four of spades and presses the play button.
void LeadSampleThrow(SampleTable& table);

// The same hand and lead, but the user raises the ace of spades with the nine of clubs and
// presses the play button: the client refuses the play with its notice.
void LeadSampleIllegalPlay(SampleTable& table);

// The server's answer to that throw: it failed, the four is played instead, the ace and the
// king go back to the hand. The handler shows its notice for two seconds;
// `duringNotice` runs once in the middle of them, while the notice and the three thrown
// cards are up. Returns once the correction is on the table.
void RefuseSampleThrow(SampleTable& table, const std::function<void()>& duringNotice);

}  // namespace quorral
