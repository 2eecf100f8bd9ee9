#pragma once
// The voices the chat speaks the players' phrases in: four for women and four for men,
// handed out so that two players of the same sex share a voice only when all four are
// taken.
#include <functional>

#include "link/seating_state.h"

namespace quorral {

// Draws a voice index 0..3.
using VoiceDraw = std::function<int()>;
// A draw from a generator seeded afresh, as every hand-out starts with.
VoiceDraw RandomVoiceDraw();

// Hands a voice to every seated player (a profile with an account name and sex 0 or 1),
// all voices free at the start.
void AssignVoices(SeatingState& seating, const VoiceDraw& draw);
// Hands a voice to the player at one position, among the voices still free.
void GiveVoice(SeatingState& seating, int position, const VoiceDraw& draw);

}  // namespace quorral
