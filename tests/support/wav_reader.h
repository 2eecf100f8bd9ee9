#pragma once
// Reads a WAV file as the client's sound output has to: the RIFF chunks one by one, the
// format from "fmt ", the samples from "data". Only 16-bit PCM is taken; anything else is
// an error with a reason, so a test shows what is wrong with a file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorral::testing {

struct WavSound {
  std::string error;  // "" when the file reads
  int channels = 0;
  int sampleRate = 0;
  std::vector<std::int16_t> samples;  // channels interleaved

  double Seconds() const;
  int PeakMagnitude() const;
};

WavSound ReadWav(const std::vector<std::uint8_t>& bytes);
WavSound ReadWavFile(const std::filesystem::path& path);

}  // namespace quorral::testing
