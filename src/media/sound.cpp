#include "media/sound.h"

namespace quorral {
// Sound output arrives with the sound catalogue; until then the table is silent.
void StartSound(Context&) {}
void StopSound(Context&) {}
void PlayWarningSound(Context&) {}
}  // namespace quorral
