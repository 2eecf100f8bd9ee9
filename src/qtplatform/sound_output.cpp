#include "qtplatform/sound_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <fstream>

namespace quorral {

namespace {
constexpr int kChannel = 0;
constexpr int kRate = 44100;
// About 23 ms at 44.1 kHz: short enough that a click's sound follows the click.
constexpr int kChunkFrames = 1024;

bool Readable(const std::string& path) {
  return std::ifstream(path, std::ios::binary).good();
}
}  // namespace

SoundOutput::~SoundOutput() {
  if (opener_.joinable()) opener_.join();
  if (state_ != State::Open) return;
  release();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundOutput::open() {
  std::lock_guard lock(mutex_);
  if (state_ == State::Opening || state_ == State::Open) return true;
  if (opener_.joinable()) opener_.join();  // a failed attempt's thread, long finished
  state_ = State::Opening;
  lateFailure_ = false;
  opener_ = std::thread([this] { openOnWorker(); });
  return true;
}

void SoundOutput::openOnWorker() {
  // Qt owns the process's signals; the sound server sees the program under its own name.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Quorral");
  bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (opened && Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened = false;
  }
  if (opened) Mix_AllocateChannels(1);

  std::lock_guard lock(mutex_);
  state_ = opened ? State::Open : State::Failed;
  if (opened && kept_) {
    if (!playNow(kept_->path, kept_->loop))
      lateFailure_ = true;
    else if (kept_->hundredthsOfDb)
      setVolumeNow(*kept_->hundredthsOfDb);
  }
  kept_.reset();
}

bool SoundOutput::waitUntilOpen() {
  std::thread opener;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Opening) return state_ == State::Open;
    opener = std::move(opener_);
  }
  opener.join();
  std::lock_guard lock(mutex_);
  return state_ == State::Open;
}

bool SoundOutput::takeLateFailure() {
  const bool failed = lateFailure_;
  lateFailure_ = false;
  return failed;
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
  std::lock_guard lock(mutex_);
  if (takeLateFailure()) return false;
  switch (state_) {
    case State::Closed:
    case State::Failed: return false;
    case State::Opening:
      if (!Readable(path)) return false;
      kept_ = KeptPlay{path, loop, std::nullopt};
      return true;
    case State::Open: return playNow(path, loop);
  }
  return false;
}

bool SoundOutput::playNow(const std::string& path, bool loop) {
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
  std::lock_guard lock(mutex_);
  if (takeLateFailure()) return false;
  if (state_ == State::Opening) {
    kept_.reset();  // nothing sounds yet: a stop only drops what was to sound
    return true;
  }
  if (state_ != State::Open) return true;
  // A halted chunk plays from its start when it is played again: the rewind.
  if (current_ != nullptr) Mix_HaltChannel(kChannel);
  if (looping_ != nullptr) Mix_HaltMusic();
  return true;
}

bool SoundOutput::setVolume(int hundredthsOfDb) {
  std::lock_guard lock(mutex_);
  if (takeLateFailure()) return false;
  if (state_ == State::Opening) {
    if (kept_) kept_->hundredthsOfDb = hundredthsOfDb;
    return true;
  }
  if (state_ == State::Open) setVolumeNow(hundredthsOfDb);
  return true;
}

void SoundOutput::setVolumeNow(int hundredthsOfDb) {
  if (current_ == nullptr && looping_ == nullptr) return;
  const double gain = std::pow(10.0, hundredthsOfDb / 2000.0);  // amplitude of 1/100 dB
  const int volume = static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
  if (current_ != nullptr) Mix_Volume(kChannel, volume);
  if (looping_ != nullptr) Mix_VolumeMusic(volume);
}

}  // namespace quorral
