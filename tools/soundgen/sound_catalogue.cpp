/*
 * One fixed table pairs each output path with the function that synthesises its samples and
 * whether the sound loops; only the background tune loops.
 */
#include "sound_catalogue.h"

#include "background_tune.h"
#include "event_sounds.h"

namespace quorral::soundgen {

std::span<const SoundFile> SoundCatalogue() {
  // A function-local static, so the span returned below refers to storage that lasts for the whole
  // program.
  static const SoundFile kFiles[] = {
      {"music/majiang.wav", BackgroundTune, true}, {"music/tishi.wav", CountdownTick, false},
      {"pk/sys020.wav", CardRaise, false},         {"pk/sys030.wav", CardLower, false},
      {"pk/sys110.wav", HintChime, false},         {"pk/sys070.wav", PlayThwack, false},
      {"pk/sys121.wav", WinJingle, false},         {"pk/sys150.wav", LoseJingle, false},
      {"voices/sys010.wav", DealFlick, false},
  };
  return kFiles;
}

}  // namespace quorral::soundgen
