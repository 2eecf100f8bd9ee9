/*
 * Turns a buffer into a complete WAV image in memory, a 44-byte header followed by the samples,
 * and writes it to disk in one piece. EncodeWav lays out the RIFF, fmt and data chunks through a
 * small writer that appends little-endian integers to a byte vector. It then converts each sample
 * to a 16-bit integer.
 */
#include "wav_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string_view>
#include <system_error>

namespace quorral::soundgen {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
// Two bytes per frame: one channel of 16 bits.
constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
constexpr std::uint32_t kHeaderBytes = 44;

class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  void Tag(std::string_view fourLetters) {
    bytes_.insert(bytes_.end(), fourLetters.begin(), fourLetters.end());
  }
  void U16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  void U32(std::uint32_t value) {
    U16(static_cast<std::uint16_t>(value & 0xFFFF));
    U16(static_cast<std::uint16_t>(value >> 16));
  }

 private:
  std::vector<std::uint8_t>& bytes_;
};

}  // namespace

std::vector<std::uint8_t> EncodeWav(const Samples& samples) {
  // For example, one second of 44100 samples is 88200 bytes.
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBlockAlign);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kHeaderBytes + dataBytes);
  LittleEndianWriter out(bytes);
  out.Tag("RIFF");
  // The RIFF size leaves out its own tag and size field: 36 plus the data bytes.
  out.U32(kHeaderBytes - 8 + dataBytes);
  out.Tag("WAVE");
  out.Tag("fmt ");
  out.U32(16);
  out.U16(kPcm);
  out.U16(kChannels);
  out.U32(kSampleRate);
  // Byte rate: 44100 × 2 = 88200 bytes per second.
  out.U32(kSampleRate * kBlockAlign);
  out.U16(kBlockAlign);
  out.U16(kBitsPerSample);
  out.Tag("data");
  out.U32(dataBytes);
  for (const float sample : samples) {
    const double clipped = std::clamp(static_cast<double>(sample), -1.0, 1.0);
    // Clamping first keeps the product within ±32767, so the cast cannot overflow; -1 maps to
    // -32767.
    const auto value = static_cast<std::int16_t>(std::lround(clipped * 32767));
    // The cast to unsigned keeps the two's-complement bits, which U16 then writes low byte first.
    out.U16(static_cast<std::uint16_t>(value));
  }
  return bytes;
}

bool WriteWav(const std::filesystem::path& path, const Samples& samples) {
  std::error_code error;
  // An existing folder is not an error; only a failure to create it sets error.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (error) return false;
  const std::vector<std::uint8_t> bytes = EncodeWav(samples);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  // The stream state after close reports a failure to open, write or flush.
  return static_cast<bool>(file);
}

}  // namespace quorral::soundgen
