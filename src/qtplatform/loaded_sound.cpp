#include "qtplatform/loaded_sound.h"

#include <algorithm>
#include <cstring>

namespace quorral {

int LoadedSound::fill(std::int16_t* out, int frames) {
  const std::size_t count = std::min(static_cast<std::size_t>(frames), samples_.size() - position_);
  std::memcpy(out, samples_.data() + position_, count * sizeof(std::int16_t));
  position_ += count;
  return static_cast<int>(count);
}

namespace {
// The samples of a decoded WAV in the output's format; false when SDL cannot convert them.
bool Convert(const SdlLibrary& sdl, const SDL_AudioSpec& spec, const Uint8* data,
             Uint32 length, std::vector<std::int16_t>& samples) {
  if (spec.format == kOutputFormat && spec.channels == kOutputChannels &&
      spec.freq == kOutputRate) {
    samples.resize(length / sizeof(std::int16_t));
    std::memcpy(samples.data(), data, samples.size() * sizeof(std::int16_t));
    return true;
  }
  SDL_AudioStream* stream = sdl.NewAudioStream(spec.format, spec.channels, spec.freq,
                                               kOutputFormat, kOutputChannels, kOutputRate);
  if (stream == nullptr) return false;
  bool converted = sdl.AudioStreamPut(stream, data, static_cast<int>(length)) == 0 &&
                   sdl.AudioStreamFlush(stream) == 0;
  if (converted) {
    samples.resize(sdl.AudioStreamAvailable(stream) / sizeof(std::int16_t));
    const int bytes = static_cast<int>(samples.size() * sizeof(std::int16_t));
    converted = bytes == 0 || sdl.AudioStreamGet(stream, samples.data(), bytes) == bytes;
  }
  sdl.FreeAudioStream(stream);
  return converted;
}
}  // namespace

std::unique_ptr<PlayingSound> LoadSound(const SdlLibrary& sdl, const std::string& path) {
  SDL_RWops* file = sdl.RWFromFile(path.c_str(), "rb");
  if (file == nullptr) return nullptr;
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (sdl.LoadWAV_RW(file, 1, &spec, &data, &length) == nullptr) return nullptr;
  std::vector<std::int16_t> samples;
  const bool converted = Convert(sdl, spec, data, length, samples);
  sdl.FreeWAV(data);
  if (!converted) return nullptr;
  return std::make_unique<LoadedSound>(std::move(samples));
}

}  // namespace quorral
