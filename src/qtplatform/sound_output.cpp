#include "qtplatform/sound_output.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "qtplatform/loaded_sound.h"
#include "qtplatform/playing_sound.h"
#include "qtplatform/sdl_library.h"
#include "qtplatform/streamed_sound.h"

namespace quorral {

namespace {
// About 46 ms at 44.1 kHz: SDL's audio thread wakes once per buffer whether anything
// plays or not, and most of its cost is the waking, so this halves the idle table's
// wake-ups against 1024 frames while a click's sound still follows the click closely.
constexpr int kChunkFrames = 2048;

bool Readable(const std::string& path) {
  return std::ifstream(path, std::ios::binary).good();
}

// One output at a time in the process: an output let go of closes on a thread of its
// own; the next one opens only once that is done.
std::mutex& DeviceTurn() {
  static std::mutex turn;
  return turn;
}

// What SDL's audio callback plays: the one current sound and its gain. The output changes
// them only under the device's lock, which SDL holds around each callback.
struct Player {
  const SdlLibrary* sdl = nullptr;
  SDL_AudioDeviceID device = 0;
  std::unique_ptr<PlayingSound> sound;
  float gain = 1;  // never above 1, so a scaled sample stays in range

  static void SDLCALL Fill(void* self, Uint8* stream, int length);
};

void SDLCALL Player::Fill(void* self, Uint8* stream, int length) {
  Player& player = *static_cast<Player*>(self);
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  const int frames = length / static_cast<int>(sizeof(std::int16_t));
  const int played = player.sound != nullptr ? player.sound->fill(out, frames) : 0;
  if (player.gain < 1)
    for (int i = 0; i < played; ++i)
      out[i] = static_cast<std::int16_t>(std::lrint(out[i] * player.gain));
  std::memset(out + played, 0, (frames - played) * sizeof(std::int16_t));
  // The sound is over: SDL stops calling until the next play. (The device's lock is
  // recursive, so pausing from here is safe.)
  if (played < frames) player.sdl->PauseAudioDevice(player.device, 1);
}

// Closes an open output on the calling thread, which waits there for SDL's audio thread
// to end; what the callback played goes only after that.
void CloseOutput(const SdlLibrary& sdl, SDL_AudioDeviceID device, std::unique_ptr<Player> player) {
  sdl.CloseAudioDevice(device);
  sdl.QuitSubSystem(SDL_INIT_AUDIO);
  player.reset();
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
  // The current sound's gain from its own volume and the level of its kind; under the
  // device's lock.
  void applyGain();
  // Puts `next` in place of the current sound at full volume, and pauses SDL's callback
  // when nothing is left to play; the sound that played, to be freed outside the lock.
  std::unique_ptr<PlayingSound> swapSound(std::unique_ptr<PlayingSound> next);
  bool takeLateFailure();

  std::mutex mutex;
  std::condition_variable settled;  // the opening is over, open or failed
  const SdlLibrary* sdl = nullptr;  // loaded by the first opening
  State state = State::Closed;
  bool held = false;
  bool opening = false;          // an opener thread runs
  bool abandoned = false;        // the SoundOutput is gone: whoever holds the device closes it
  std::optional<KeptPlay> kept;  // asked for while the output opens
  bool lateFailure = false;      // found on the worker, told at the next call
  SDL_AudioDeviceID id = 0;
  std::unique_ptr<Player> player;  // the callback's, while the device is open
  float tuneLevel = 1;             // the player's levels as gains
  float soundsLevel = 1;
  bool currentLoops = false;  // the current sound is the looping one
  float volumeGain = 1;       // the current sound's own volume
};

SoundOutput::SoundOutput() : device_(std::make_shared<Device>()) {}

SoundOutput::~SoundOutput() {
  Device& d = *device_;
  std::lock_guard lock(d.mutex);
  d.abandoned = true;
  d.kept.reset();
  // An opener still running sees the mark when it is done and closes what it opened.
  if (d.state != Device::State::Open) return;
  d.swapSound(nullptr);  // silent at once: the device's lock is held only for a moment
  d.state = Device::State::Closed;
  std::thread([sdl = d.sdl, id = d.id, player = std::move(d.player)]() mutable {
    std::lock_guard turn(DeviceTurn());
    CloseOutput(*sdl, id, std::move(player));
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
  const SdlLibrary* sdl = LoadSdlLibrary();
  std::unique_lock turn(DeviceTurn());
  bool abandoned = false;
  {
    std::lock_guard lock(d.mutex);
    abandoned = d.abandoned;
  }
  SDL_AudioDeviceID id = 0;
  auto player = std::make_unique<Player>();
  player->sdl = sdl;
  if (sdl != nullptr && !abandoned) {
    // Qt owns the process's signals; the sound server sees the program under its own name.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Quorral");
    if (sdl->InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec wanted{};
      wanted.freq = kOutputRate;
      wanted.format = kOutputFormat;
      wanted.channels = kOutputChannels;
      wanted.samples = kChunkFrames;
      wanted.callback = Player::Fill;
      wanted.userdata = player.get();
      SDL_AudioSpec obtained{};
      // No changes allowed: the callback always gets the format above, and SDL converts
      // to whatever the sound server takes. The device starts paused.
      id = sdl->OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
      if (id == 0) sdl->QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (id == 0) std::fprintf(stderr, "quorral: no sound: %s\n", sdl->GetError());
  }
  player->device = id;  // read by the callback, which runs only once a play unpauses it

  std::unique_lock lock(d.mutex);
  d.opening = false;
  if (d.abandoned) {
    // Its owner is gone: what was opened for it is closed here, and nobody waits.
    lock.unlock();
    if (id != 0) CloseOutput(*sdl, id, std::move(player));
    return;
  }
  turn.unlock();
  d.sdl = sdl;
  d.state = id != 0 ? State::Open : State::Failed;
  if (id != 0) {
    d.id = id;
    d.player = std::move(player);
    if (d.kept) {
      if (!d.playNow(d.kept->path, d.kept->loop))
        d.lateFailure = true;
      else if (d.kept->hundredthsOfDb)
        d.setVolumeNow(*d.kept->hundredthsOfDb);
    }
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

std::unique_ptr<PlayingSound> SoundOutput::Device::swapSound(std::unique_ptr<PlayingSound> next) {
  const bool playing = next != nullptr;
  sdl->LockAudioDevice(id);
  player->sound.swap(next);
  volumeGain = 1;
  applyGain();
  sdl->UnlockAudioDevice(id);
  sdl->PauseAudioDevice(id, playing ? 0 : 1);
  return next;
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
  std::unique_ptr<PlayingSound> sound =
      loop ? OpenStreamedSound(*sdl, path) : LoadSound(*sdl, path);
  currentLoops = loop;
  // A sound that will not play still stops the one before it.
  const bool loaded = sound != nullptr;
  swapSound(std::move(sound));
  return loaded;
}

bool SoundOutput::stop() {
  Device& d = *device_;
  std::lock_guard lock(d.mutex);
  if (d.takeLateFailure()) return false;
  if (d.state == Device::State::Opening) {
    d.kept.reset();  // nothing sounds yet: a stop only drops what was to sound
    return true;
  }
  // The sound is let go of: played again, it is loaded again from its start.
  if (d.state == Device::State::Open) d.swapSound(nullptr);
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
  // The amplitude of hundredths of a decibel; the output never amplifies.
  const double gain = std::min(1.0, std::pow(10.0, hundredthsOfDb / 2000.0));
  sdl->LockAudioDevice(id);
  if (player->sound != nullptr) {
    volumeGain = static_cast<float>(gain);
    applyGain();
  }
  sdl->UnlockAudioDevice(id);
}

void SoundOutput::Device::applyGain() {
  player->gain = volumeGain * (currentLoops ? tuneLevel : soundsLevel);
}

float SoundOutput::LevelGain(int percent) {
  const float level = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  return level * level;
}

void SoundOutput::setLevels(int tunePercent, int soundsPercent) {
  Device& d = *device_;
  std::lock_guard lock(d.mutex);
  d.tuneLevel = LevelGain(tunePercent);
  d.soundsLevel = LevelGain(soundsPercent);
  if (d.state != Device::State::Open) return;  // the opening's first play takes them
  d.sdl->LockAudioDevice(d.id);
  if (d.player->sound != nullptr) d.applyGain();
  d.sdl->UnlockAudioDevice(d.id);
}

}  // namespace quorral
