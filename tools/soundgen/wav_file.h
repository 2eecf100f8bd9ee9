#pragma once
// Writing a sound as a WAV file: 16-bit PCM, one channel, the synthesiser's rate, in the
// plain RIFF layout (a "fmt " chunk of 16 bytes, then "data") that every player reads.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "synth.h"

namespace quorral::soundgen {

// The whole file as bytes; samples outside -1..1 are clipped.
std::vector<std::uint8_t> EncodeWav(const Samples& samples);

// Writes the file, making its folder as needed. False when it cannot be written.
bool WriteWav(const std::filesystem::path& path, const Samples& samples);

}  // namespace quorral::soundgen
