#pragma once
// The sound output under the platform interface: SDL2_mixer with a single channel, so
// that a new sound cuts the one before it. Files are loaded whole before they play, so a
// missing or unreadable file is a failure at once, and a play starts without waiting for
// a decoder.
#include <string>

struct Mix_Chunk;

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
};

}  // namespace quorral
