#pragma once
// A sound as the output's audio callback plays it, in the output's one format: 16-bit
// mono at 44.1 kHz, the format of the game's own WAV files, so that they play as they are
// stored. A file in any other format is converted on its way in.
#include <SDL.h>

#include <cstdint>

namespace quorral {

inline constexpr int kOutputRate = 44100;
inline constexpr int kOutputChannels = 1;
inline constexpr SDL_AudioFormat kOutputFormat = AUDIO_S16SYS;

class PlayingSound {
 public:
  virtual ~PlayingSound() = default;
  // Writes the next samples, at most `frames`; fewer once the sound is over. Runs in the
  // audio callback, under the device's lock: it allocates nothing and reads no more of a
  // file than one block.
  virtual int fill(std::int16_t* out, int frames) = 0;
};

}  // namespace quorral
