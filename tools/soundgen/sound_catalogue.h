#pragma once
// Every sound file the client plays, by its path within the shared sound folder
// ("common", beside the program folder), with what it sounds like.
#include <span>

#include "synth.h"

namespace quorral::soundgen {

struct SoundFile {
  const char* path;  // relative to the "common" folder, '/' between names
  Samples (*make)();
  bool loops;  // played in a loop: must run on from its end into its start
};

std::span<const SoundFile> SoundCatalogue();

}  // namespace quorral::soundgen
