#pragma once
// A hand played through the client's own handlers to the middle of its fourth trick, with
// the record of the cards gone opened by its toggle: what a player keeps count of.
#include "sample_table.h"

namespace quorral {

// The user takes and buries the kitty; then a trick of singles, one of pairs (the jokers,
// and the sevens of hearts and spades, hearts being trump), the left player's failed throw
// of clubs, and the fourth trick up to the user's turn. The toggle beside the score
// picture is clicked, as the user would, and the panel is up when this returns.
void PlaySampleRecordedHand(SampleTable& table);

}  // namespace quorral
