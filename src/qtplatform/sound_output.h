#pragma once
// The sound output under the platform interface: SDL2_mixer with a single channel, so
// that a new sound cuts the one before it. A sound that plays once is loaded whole before
// it plays, so a missing or unreadable file is a failure at once, and a play starts
// without waiting for a decoder. A looping sound (the background tune, minutes long) is
// streamed from its file instead: held whole it would take several megabytes once
// converted to the output's format, and loading it would hold up the table's start. Its
// header is still read at once, so a bad file fails as early.
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace quorral {

class SoundOutput {
 public:
  SoundOutput() = default;
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // The default output of the system's sound server (SDL picks it; SDL_AUDIODRIVER
  // overrides). True when it is open, also when it already was.
  bool open();
  bool play(const std::string& path, bool loop);
  bool stop();
  bool setVolume(int hundredthsOfDb);

 private:
  void release();

  bool open_ = false;
  Mix_Chunk* current_ = nullptr;
  Mix_Music* looping_ = nullptr;
};

}  // namespace quorral
