#pragma once
// The short sounds of the table's events. Each is short enough to end before the next
// event of its kind usually comes, since a new sound cuts off the one playing.
#include "synth.h"

namespace quorral::soundgen {

Samples CardRaise();      // a card of the hand is picked up: a light rising tick
Samples CardLower();      // a raised card is put back: the same tick falling
Samples HintChime();      // the hint button: two bell notes a fifth apart
Samples PlayThwack();     // cards land on the table: a soft slap with a low thump
Samples DealFlick();      // one card of the deal slides over the cloth: a short swish
Samples WinJingle();      // the hand is won: a rising pentatonic run of bells
Samples LoseJingle();     // the hand is lost: a slower, duller falling phrase
Samples CountdownTick();  // a second of the running-out clock: a woodblock tick

}  // namespace quorral::soundgen
