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
// The whole sound goes through one conversion (an SDL audio stream would keep the
// resampler's last few hundred frames back at its end).
bool Convert(const SdlLibrary& sdl, const SDL_AudioSpec& fileFormat, const Uint8* data,
             Uint32 length, std::vector<std::int16_t>& samples) {
  SDL_AudioCVT cvt;
  const int needed =
      sdl.BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels, fileFormat.freq,
                        kOutputFormat, kOutputChannels, kOutputRate);
  if (needed < 0) return false;
  std::vector<Uint8> work(static_cast<std::size_t>(length) * (needed != 0 ? cvt.len_mult : 1));
  std::memcpy(work.data(), data, length);
  cvt.len = static_cast<int>(length);
  cvt.buf = work.data();
  if (needed != 0 && sdl.ConvertAudio(&cvt) != 0) return false;
  const int converted = needed != 0 ? cvt.len_cvt : cvt.len;
  samples.resize(static_cast<std::size_t>(converted) / sizeof(std::int16_t));
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
  return true;
}
}  // namespace

std::unique_ptr<PlayingSound> LoadSound(const SdlLibrary& sdl, const std::string& path) {
  SDL_RWops* file = sdl.RWFromFile(path.c_str(), "rb");
  if (file == nullptr) return nullptr;
  SDL_AudioSpec fileFormat{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (sdl.LoadWAV_RW(file, 1, &fileFormat, &data, &length) == nullptr) return nullptr;
  std::vector<std::int16_t> samples;
  const bool converted = Convert(sdl, fileFormat, data, length, samples);
  sdl.FreeWAV(data);
  if (!converted) return nullptr;
  return std::make_unique<LoadedSound>(std::move(samples));
}

}  // namespace quorral
