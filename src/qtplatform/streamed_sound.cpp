#include "qtplatform/streamed_sound.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace quorral {

namespace {

// About as many source frames as the callback asks for output frames.
constexpr std::size_t kBlockFrames = 2048;
constexpr Uint16 kPcm = 1;
constexpr Uint16 kFloat = 3;
constexpr Uint16 kExtensible = 0xFFFE;

Uint16 Little16(const Uint8* at) {
  return static_cast<Uint16>(at[0] | (at[1] << 8));
}
Uint32 Little32(const Uint8* at) {
  return static_cast<Uint32>(at[0]) | (static_cast<Uint32>(at[1]) << 8) |
         (static_cast<Uint32>(at[2]) << 16) | (static_cast<Uint32>(at[3]) << 24);
}

bool ReadExactly(const SdlLibrary& sdl, SDL_RWops* file, void* into, std::size_t bytes) {
  return sdl.RWread(file, into, 1, bytes) == bytes;
}

// The sample format SDL names for a "fmt " chunk's encoding and width; 0 for one SDL's
// converter does not take (24-bit, compressed).
SDL_AudioFormat SampleFormat(Uint16 encoding, Uint16 bits) {
  if (encoding == kPcm && bits == 8) return AUDIO_U8;
  if (encoding == kPcm && bits == 16) return AUDIO_S16LSB;
  if (encoding == kPcm && bits == 32) return AUDIO_S32LSB;
  if (encoding == kFloat && bits == 32) return AUDIO_F32LSB;
  return 0;
}

// Walks the RIFF chunks to "data", taking the format from "fmt " on the way, and leaves
// the file at the data's start.
std::optional<WavLayout> ReadLayout(const SdlLibrary& sdl, SDL_RWops* file) {
  std::array<Uint8, 12> riff{};
  if (!ReadExactly(sdl, file, riff.data(), riff.size()) ||
      std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  WavLayout layout;
  for (;;) {
    std::array<Uint8, 8> header{};
    if (!ReadExactly(sdl, file, header.data(), header.size())) return std::nullopt;
    const Uint32 size = Little32(header.data() + 4);
    if (std::memcmp(header.data(), "data", 4) == 0) {
      if (layout.format == 0) return std::nullopt;  // samples of an unknown format
      layout.dataStart = sdl.RWseek(file, 0, RW_SEEK_CUR);
      layout.dataLength = size;
      break;
    }
    Sint64 skip = size + (size & 1);  // chunks are padded to an even length
    if (std::memcmp(header.data(), "fmt ", 4) == 0) {
      std::array<Uint8, 26> fmt{};  // up to the extensible format's encoding
      const std::size_t taken = std::min<std::size_t>(size, fmt.size());
      if (taken < 16 || !ReadExactly(sdl, file, fmt.data(), taken)) return std::nullopt;
      skip -= static_cast<Sint64>(taken);
      Uint16 encoding = Little16(fmt.data());
      if (encoding == kExtensible && taken == fmt.size()) encoding = Little16(fmt.data() + 24);
      const Uint16 bits = Little16(fmt.data() + 14);
      layout.format = SampleFormat(encoding, bits);
      layout.channels = Little16(fmt.data() + 2);
      layout.rate = static_cast<int>(Little32(fmt.data() + 4));
      layout.frameBytes = layout.channels * (bits / 8);
      if (layout.format == 0 || layout.channels == 0 || layout.channels > 8 || layout.rate <= 0)
        return std::nullopt;
    }
    if (sdl.RWseek(file, skip, RW_SEEK_CUR) < 0) return std::nullopt;
  }
  // A length the file does not hold (a recording cut short, or written before its end was
  // known) is cut to what is there, in whole frames.
  const Sint64 end = sdl.RWseek(file, 0, RW_SEEK_END);
  if (layout.dataStart < 0 || end < 0) return std::nullopt;
  layout.dataLength = std::min(layout.dataLength, end - layout.dataStart);
  layout.dataLength -= layout.dataLength % layout.frameBytes;
  if (layout.dataLength <= 0 || sdl.RWseek(file, layout.dataStart, RW_SEEK_SET) < 0)
    return std::nullopt;
  return layout;
}

}  // namespace

StreamedSound::StreamedSound(const SdlLibrary& sdl, SDL_RWops* file, const WavLayout& layout,
                             SDL_AudioStream* convert)
    : sdl_(sdl), file_(file), layout_(layout), convert_(convert) {
  if (convert_ != nullptr) block_.resize(kBlockFrames * layout_.frameBytes);
}

StreamedSound::~StreamedSound() {
  if (convert_ != nullptr) sdl_.FreeAudioStream(convert_);
  sdl_.RWclose(file_);
}

std::size_t StreamedSound::readLooping(Uint8* into, std::size_t bytes) {
  std::size_t total = 0;
  bool rewound = false;  // back at the start in this call, nothing read since
  while (total < bytes) {
    if (position_ >= layout_.dataLength) {
      if (rewound || sdl_.RWseek(file_, layout_.dataStart, RW_SEEK_SET) < 0) break;
      position_ = 0;
      rewound = true;
    }
    const auto wanted =
        static_cast<std::size_t>(std::min<Sint64>(bytes - total, layout_.dataLength - position_));
    std::size_t got = sdl_.RWread(file_, into + total, 1, wanted);
    got -= got % layout_.frameBytes;
    if (got > 0) rewound = false;
    total += got;
    position_ += static_cast<Sint64>(got);
    // The file has shrunk or cannot be read on: the loop goes round from here.
    if (got < wanted) position_ = layout_.dataLength;
  }
  return total;
}

bool StreamedSound::feedConverter() {
  const std::size_t bytes = readLooping(block_.data(), block_.size());
  return bytes > 0 && sdl_.AudioStreamPut(convert_, block_.data(), static_cast<int>(bytes)) == 0;
}

bool StreamedSound::prime() {
  // Two blocks: the most the converter holds between two of the callback's fills.
  return convert_ == nullptr || (feedConverter() && feedConverter());
}

int StreamedSound::fill(std::int16_t* out, int frames) {
  auto* bytes = reinterpret_cast<Uint8*>(out);
  const int wanted = frames * static_cast<int>(sizeof(std::int16_t));
  if (convert_ == nullptr)
    return static_cast<int>(readLooping(bytes, wanted) / sizeof(std::int16_t));
  int got = 0;
  for (;;) {
    const int taken = sdl_.AudioStreamGet(convert_, bytes + got, wanted - got);
    if (taken < 0) break;
    got += taken;
    if (got == wanted || !feedConverter()) break;
  }
  return got / static_cast<int>(sizeof(std::int16_t));
}

std::unique_ptr<PlayingSound> OpenStreamedSound(const SdlLibrary& sdl, const std::string& path) {
  SDL_RWops* file = sdl.RWFromFile(path.c_str(), "rb");
  if (file == nullptr) return nullptr;
  const std::optional<WavLayout> layout = ReadLayout(sdl, file);
  if (!layout) {
    sdl.RWclose(file);
    return nullptr;
  }
  SDL_AudioStream* convert = nullptr;
  if (layout->format != kOutputFormat || layout->channels != kOutputChannels ||
      layout->rate != kOutputRate) {
    convert = sdl.NewAudioStream(layout->format, static_cast<Uint8>(layout->channels), layout->rate,
                                 kOutputFormat, kOutputChannels, kOutputRate);
    if (convert == nullptr) {
      sdl.RWclose(file);
      return nullptr;
    }
  }
  auto sound = std::make_unique<StreamedSound>(sdl, file, *layout, convert);
  if (!sound->prime()) return nullptr;
  return sound;
}

}  // namespace quorral
