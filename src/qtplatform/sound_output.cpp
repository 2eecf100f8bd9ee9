#include "qtplatform/sound_output.h"

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "qtplatform/mixer_library.h"

namespace quorral {

namespace {
constexpr int kChannel = 0;
constexpr int kRate = 44100;
// About 46 ms at 44.1 kHz: SDL's mixing thread wakes once per buffer whether anything
// plays or not, and most of its cost is the waking, so this halves the idle table's
// mixing against 1024 frames while a click's sound still follows the click closely.
constexpr int kChunkFrames = 2048;

bool Readable(const std::string& path) {
  return std::ifstream(path, std::ios::binary).good();
}

// SDL_mixer has one output per process. An output let go of closes on a thread of its
// own; the next one opens only once that is done.
std::mutex& DeviceTurn() {
  static std::mutex turn;
  return turn;
}
}  // namespace

struct SoundOutput::Device {
  enum class State { Closed, Opening, Open, Failed };
  struct KeptPlay {
    std::string path;
    bool loop = false;
    std::optional<int> hundredthsOfDb;
  };

  void startOpener(const std::shared_ptr<Device>& self);
  static void openOnWorker(const std::shared_ptr<Device>& self);
  bool playNow(const std::string& path, bool loop);
  void setVolumeNow(int hundredthsOfDb);
  void release();
  bool takeLateFailure();

  std::mutex mutex;
  std::condition_variable settled;      // the opening is over, open or failed
  const MixerLibrary* mixer = nullptr;  // loaded by the first opening
  State state = State::Closed;
  bool held = false;
  bool opening = false;          // an opener thread runs
  bool abandoned = false;        // the SoundOutput is gone: whoever holds the device closes it
  std::optional<KeptPlay> kept;  // asked for while the output opens
  bool lateFailure = false;      // found on the worker, told at the next call
  Mix_Chunk* current = nullptr;
  Mix_Music* looping = nullptr;
};

namespace {
// Closes an open output on the calling thread; SDL waits there for the device to drain.
void CloseOutput(const MixerLibrary& mixer) {
  mixer.CloseAudio();
  mixer.QuitSubSystem(SDL_INIT_AUDIO);
}
}  // namespace

SoundOutput::SoundOutput() : device_(std::make_shared<Device>()) {}

SoundOutput::~SoundOutput() {
  Device& d = *device_;
  std::lock_guard lock(d.mutex);
  d.abandoned = true;
  d.kept.reset();
  // An opener still running sees the mark when it is done and closes what it opened.
  if (d.state != Device::State::Open) return;
  d.release();  // halting takes the mixer's lock only for a moment
  d.state = Device::State::Closed;
  std::thread([mixer = d.mixer] {
    std::lock_guard turn(DeviceTurn());
    CloseOutput(*mixer);
  }).detach();
}

bool SoundOutput::open() {
  Device& d = *device_;
  std::lock_guard lock(d.mutex);
  if (d.state == Device::State::Opening || d.state == Device::State::Open) return true;
  d.state = Device::State::Opening;
  d.lateFailure = false;
  if (!d.held) d.startOpener(device_);
  return true;
}

void SoundOutput::Device::startOpener(const std::shared_ptr<Device>& self) {
  opening = true;
  // Detached: the thread holds the device, and nobody ever waits for the thread itself.
  std::thread([self] { openOnWorker(self); }).detach();
}

void SoundOutput::holdOpening() {
  std::lock_guard lock(device_->mutex);
  device_->held = true;
}

void SoundOutput::letOpeningGo() {
  Device& d = *device_;
  std::lock_guard lock(d.mutex);
  if (!d.held) return;
  d.held = false;
  if (d.state == Device::State::Opening && !d.opening) d.startOpener(device_);
}

void SoundOutput::Device::openOnWorker(const std::shared_ptr<Device>& self) {
  Device& d = *self;
  const MixerLibrary* mixer = LoadMixerLibrary();
  std::unique_lock turn(DeviceTurn());
  bool abandoned = false;
  {
    std::lock_guard lock(d.mutex);
    abandoned = d.abandoned;
  }
  bool opened = mixer != nullptr && !abandoned;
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

  std::unique_lock lock(d.mutex);
  d.opening = false;
  if (d.abandoned) {
    // Its owner is gone: what was opened for it is closed here, and nobody waits.
    lock.unlock();
    if (opened) CloseOutput(*mixer);
    return;
  }
  turn.unlock();
  d.mixer = mixer;
  d.state = opened ? State::Open : State::Failed;
  if (opened && d.kept) {
    if (!d.playNow(d.kept->path, d.kept->loop))
      d.lateFailure = true;
    else if (d.kept->hundredthsOfDb)
      d.setVolumeNow(*d.kept->hundredthsOfDb);
  }
  d.kept.reset();
  d.settled.notify_all();
}

bool SoundOutput::waitUntilOpen() {
  letOpeningGo();
  Device& d = *device_;
  std::unique_lock lock(d.mutex);
  d.settled.wait(lock, [&d] { return d.state != Device::State::Opening; });
  return d.state == Device::State::Open;
}

bool SoundOutput::Device::takeLateFailure() {
  const bool failed = lateFailure;
  lateFailure = false;
  return failed;
}

void SoundOutput::Device::release() {
  // Halting waits for the mixer, so the chunk is no longer read when it is freed.
  mixer->HaltChannel(kChannel);
  if (current != nullptr) mixer->FreeChunk(current);
  current = nullptr;
  if (looping != nullptr) {
    mixer->HaltMusic();
    mixer->FreeMusic(looping);
  }
  looping = nullptr;
}

bool SoundOutput::play(const std::string& path, bool loop) {
  Device& d = *device_;
  std::lock_guard lock(d.mutex);
  if (d.takeLateFailure()) return false;
  switch (d.state) {
    case Device::State::Closed:
    case Device::State::Failed: return false;
    case Device::State::Opening:
      if (!Readable(path)) return false;
      d.kept = Device::KeptPlay{path, loop, std::nullopt};
      return true;
    case Device::State::Open: return d.playNow(path, loop);
  }
  return false;
}

bool SoundOutput::Device::playNow(const std::string& path, bool loop) {
  release();
  if (loop) {
    Mix_Music* music = mixer->LoadMUS(path.c_str());
    if (music == nullptr) return false;
    mixer->VolumeMusic(MIX_MAX_VOLUME);
    if (mixer->PlayMusic(music, -1) != 0) {
      mixer->FreeMusic(music);
      return false;
    }
    looping = music;
    return true;
  }
  Mix_Chunk* chunk = mixer->LoadWAV(path.c_str());
  if (chunk == nullptr) return false;
  mixer->Volume(kChannel, MIX_MAX_VOLUME);
  if (mixer->PlayChannel(kChannel, chunk, 0) < 0) {
    mixer->FreeChunk(chunk);
    return false;
  }
  current = chunk;
  return true;
}

bool SoundOutput::stop() {
  Device& d = *device_;
  std::lock_guard lock(d.mutex);
  if (d.takeLateFailure()) return false;
  if (d.state == Device::State::Opening) {
    d.kept.reset();  // nothing sounds yet: a stop only drops what was to sound
    return true;
  }
  if (d.state != Device::State::Open) return true;
  // A halted chunk plays from its start when it is played again: the rewind.
  if (d.current != nullptr) d.mixer->HaltChannel(kChannel);
  if (d.looping != nullptr) d.mixer->HaltMusic();
  return true;
}

bool SoundOutput::setVolume(int hundredthsOfDb) {
  Device& d = *device_;
  std::lock_guard lock(d.mutex);
  if (d.takeLateFailure()) return false;
  if (d.state == Device::State::Opening) {
    if (d.kept) d.kept->hundredthsOfDb = hundredthsOfDb;
    return true;
  }
  if (d.state == Device::State::Open) d.setVolumeNow(hundredthsOfDb);
  return true;
}

void SoundOutput::Device::setVolumeNow(int hundredthsOfDb) {
  if (current == nullptr && looping == nullptr) return;
  const double gain = std::pow(10.0, hundredthsOfDb / 2000.0);  // amplitude of 1/100 dB
  const int volume = static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
  if (current != nullptr) mixer->Volume(kChannel, volume);
  if (looping != nullptr) mixer->VolumeMusic(volume);
}

}  // namespace quorral
