#pragma once
// The sample trick with the marks a player follows the table by: whose turn it is, and who
// took the trick.
#include "sample_table.h"

namespace quorral {

// The trick before its last play: the user and the right player's cards are not down yet,
// the right player is to play, and the turn ring stands round that player's portrait.
void ShowSampleTurn(SampleTable& table);

// The trick complete: the left player's ace of clubs took it. The gold ground stands behind
// that card and the turn ring at the left player, who leads the next trick.
void ShowSampleTrickWinner(SampleTable& table);

}  // namespace quorral
