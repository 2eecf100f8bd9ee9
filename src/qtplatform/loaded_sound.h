#pragma once
// A sound that plays once, loaded whole and converted to the output's format before it
// plays: the play starts without waiting for the file, and a file that does not decode is
// a failure before anything changes in what plays.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qtplatform/playing_sound.h"
#include "qtplatform/sdl_library.h"

namespace quorral {

class LoadedSound final : public PlayingSound {
 public:
  explicit LoadedSound(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}
  int fill(std::int16_t* out, int frames) override;

 private:
  std::vector<std::int16_t> samples_;
  std::size_t position_ = 0;
};

// Null when the file is missing or is no WAV that SDL decodes.
std::unique_ptr<PlayingSound> LoadSound(const SdlLibrary& sdl, const std::string& path);

}  // namespace quorral
