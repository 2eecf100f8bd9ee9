/*
 * Parses a RIFF WAVE byte buffer into a WavSound. It checks the header and the RIFF size, then
 * walks the chunks from byte 12. The "fmt " chunk must be 16-bit PCM with a consistent block size
 * and byte rate, and the first "data" chunk after it supplies the samples and ends the walk. Each
 * failure returns a WavSound with only its error set. ReadWavFile reads a whole file and passes it
 * on.
 */
#include "wav_reader.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

namespace quorral::testing {
namespace {

// Little-endian. The top byte is widened before the shift because a byte of 128 or more shifted by
// 24 would overflow int.
std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
bool TagAt(const std::vector<std::uint8_t>& bytes, std::size_t at, std::string_view tag) {
  // Four bytes must remain, and the tag is compared over its own length.
  return at + 4 <= bytes.size() && std::equal(tag.begin(), tag.end(), bytes.begin() + at);
}

WavSound Failed(std::string reason) {
  WavSound sound;
  sound.error = std::move(reason);
  return sound;
}

}  // namespace

double WavSound::Seconds() const {
  // 88200 stereo samples at 44100 Hz give 1.0 second; a missing format gives 0.
  return sampleRate > 0 && channels > 0
             ? static_cast<double>(samples.size()) / channels / sampleRate
             : 0.0;
}

int WavSound::PeakMagnitude() const {
  int peak = 0;
  // Working in int keeps std::abs of -32768 in range.
  for (const std::int16_t sample : samples) peak = std::max(peak, std::abs(int{sample}));
  return peak;
}

WavSound ReadWav(const std::vector<std::uint8_t>& bytes) {
  if (!TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE")) return Failed("not a RIFF WAVE file");
  // The RIFF size counts everything after the first 8 bytes, so a 44-byte file must say 36.
  if (U32(bytes, 4) != bytes.size() - 8) return Failed("RIFF size does not match the file");
  WavSound sound;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = U32(bytes, at + 4);
    const std::size_t body = at + 8;
    // Comparing against the bytes that remain avoids the overflow that body + size could cause.
    if (size > bytes.size() - body) return Failed("a chunk runs past the end of the file");
    if (TagAt(bytes, at, "fmt ")) {
      if (size < 16) return Failed("format chunk too short");
      if (U16(bytes, body) != 1) return Failed("not PCM");
      if (U16(bytes, body + 14) != 16) return Failed("not 16 bits a sample");
      sound.channels = U16(bytes, body + 2);
      sound.sampleRate = static_cast<int>(U32(bytes, body + 4));
      // Stereo at 44100 Hz needs a block size of 4 and a byte rate of 176400.
      if (U16(bytes, body + 12) != 2 * sound.channels ||
          U32(bytes, body + 8) != static_cast<std::uint32_t>(2 * sound.channels * sound.sampleRate))
        return Failed("block size or byte rate does not match the format");
      haveFormat = true;
    } else if (TagAt(bytes, at, "data")) {
      if (!haveFormat) return Failed("data before the format");
      // An odd last byte of the chunk is dropped.
      for (std::size_t i = body; i + 1 < body + size; i += 2)
        sound.samples.push_back(static_cast<std::int16_t>(U16(bytes, i)));
      return sound;
    }
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  return Failed("no data chunk");
}

WavSound ReadWavFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Failed("cannot open " + path.string());
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  return ReadWav(bytes);
}

}  // namespace quorral::testing
