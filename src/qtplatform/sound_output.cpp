#include "qtplatform/sound_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

namespace quorral {

namespace {
constexpr int kChannel = 0;
constexpr int kRate = 44100;
// About 23 ms at 44.1 kHz: short enough that a click's sound follows the click.
constexpr int kChunkFrames = 1024;
}  // namespace

SoundOutput::~SoundOutput() {
  if (!open_) return;
  release();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundOutput::open() {
  if (open_) return true;
  // Qt owns the process's signals; the sound server sees the program under its own name.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Quorral");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(1);
  open_ = true;
  return true;
}

void SoundOutput::release() {
  // Halting waits for the mixer, so the chunk is no longer read when it is freed.
  Mix_HaltChannel(kChannel);
  if (current_ != nullptr) Mix_FreeChunk(current_);
  current_ = nullptr;
  if (looping_ != nullptr) {
    Mix_HaltMusic();
    Mix_FreeMusic(looping_);
  }
  looping_ = nullptr;
}

bool SoundOutput::play(const std::string& path, bool loop) {
  if (!open_) return false;
  release();
  if (loop) {
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music == nullptr) return false;
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    if (Mix_PlayMusic(music, -1) != 0) {
      Mix_FreeMusic(music);
      return false;
    }
    looping_ = music;
    return true;
  }
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (chunk == nullptr) return false;
  Mix_Volume(kChannel, MIX_MAX_VOLUME);
  if (Mix_PlayChannel(kChannel, chunk, 0) < 0) {
    Mix_FreeChunk(chunk);
    return false;
  }
  current_ = chunk;
  return true;
}

bool SoundOutput::stop() {
  // A halted chunk plays from its start when it is played again: the rewind.
  if (current_ != nullptr) Mix_HaltChannel(kChannel);
  if (looping_ != nullptr) Mix_HaltMusic();
  return true;
}

bool SoundOutput::setVolume(int hundredthsOfDb) {
  if (current_ == nullptr && looping_ == nullptr) return true;
  const double gain = std::pow(10.0, hundredthsOfDb / 2000.0);  // amplitude of 1/100 dB
  const int volume = static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
  if (current_ != nullptr) Mix_Volume(kChannel, volume);
  if (looping_ != nullptr) Mix_VolumeMusic(volume);
  return true;
}

}  // namespace quorral
