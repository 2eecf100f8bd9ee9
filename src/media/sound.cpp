#include "media/sound.h"

namespace quorral {
// Sound output arrives with the sound catalogue; until then the table is silent.
void StartSound(MediaContext&) {}
void StopSound(MediaContext&) {}
void PlayWarningSound(MediaContext&) {}
void PlayWave(MediaContext&, const std::string&, int) {}
void PlaySpokenPhrase(MediaContext&, const std::string&) {}
}  // namespace quorral
