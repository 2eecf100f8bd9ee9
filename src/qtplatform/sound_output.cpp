#include "qtplatform/sound_output.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "qtplatform/mixer_library.h"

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
  mixer_->CloseAudio();
  mixer_->QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundOutput::open() {
  std::lock_guard lock(mutex_);
  if (state_ == State::Opening || state_ == State::Open) return true;
  if (opener_.joinable()) opener_.join();  // a failed attempt's thread, long finished
  state_ = State::Opening;
  lateFailure_ = false;
  if (!held_) startOpener();
  return true;
}

void SoundOutput::startOpener() {
  opener_ = std::thread([this] { openOnWorker(); });
}

void SoundOutput::holdOpening() {
  std::lock_guard lock(mutex_);
  held_ = true;
}

void SoundOutput::letOpeningGo() {
  std::lock_guard lock(mutex_);
  if (!held_) return;
  held_ = false;
  if (state_ == State::Opening && !opener_.joinable()) startOpener();
}

void SoundOutput::openOnWorker() {
  const MixerLibrary* mixer = LoadMixerLibrary();
  bool opened = mixer != nullptr;
  if (opened) {
    // Qt owns the process's signals; the sound server sees the program under its own name.
    mixer->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    mixer->SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Quorral");
    opened = mixer->InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (opened && mixer->OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
      mixer->QuitSubSystem(SDL_INIT_AUDIO);
      opened = false;
    }
    if (opened)
      mixer->AllocateChannels(1);
    else
      std::fprintf(stderr, "quorral: no sound: %s\n", mixer->GetError());
  }

  std::lock_guard lock(mutex_);
  mixer_ = mixer;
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
  letOpeningGo();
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
  mixer_->HaltChannel(kChannel);
  if (current_ != nullptr) mixer_->FreeChunk(current_);
  current_ = nullptr;
  if (looping_ != nullptr) {
    mixer_->HaltMusic();
    mixer_->FreeMusic(looping_);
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
    Mix_Music* music = mixer_->LoadMUS(path.c_str());
    if (music == nullptr) return false;
    mixer_->VolumeMusic(MIX_MAX_VOLUME);
    if (mixer_->PlayMusic(music, -1) != 0) {
      mixer_->FreeMusic(music);
      return false;
    }
    looping_ = music;
    return true;
  }
  Mix_Chunk* chunk = mixer_->LoadWAV(path.c_str());
  if (chunk == nullptr) return false;
  mixer_->Volume(kChannel, MIX_MAX_VOLUME);
  if (mixer_->PlayChannel(kChannel, chunk, 0) < 0) {
    mixer_->FreeChunk(chunk);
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
  if (current_ != nullptr) mixer_->HaltChannel(kChannel);
  if (looping_ != nullptr) mixer_->HaltMusic();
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
  if (current_ != nullptr) mixer_->Volume(kChannel, volume);
  if (looping_ != nullptr) mixer_->VolumeMusic(volume);
}

}  // namespace quorral
