#pragma once
// The background tune: eight bars of a gentle pentatonic melody over a plucked bass and a
// quiet broken chord, about 24 seconds, played in a loop.
#include "synth.h"

namespace quorral::soundgen {

// One period of the loop. Notes and echoes that ring past the end are folded back to the
// start, so the last sample runs straight on into the first and the loop has no seam.
Samples BackgroundTune();

}  // namespace quorral::soundgen
