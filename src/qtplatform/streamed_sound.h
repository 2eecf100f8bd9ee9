#pragma once
// The looping background tune, streamed from its file: held whole it would take megabytes
// (minutes of samples) and loading it would hold up the table's start. The file's RIFF
// chunks are read up to "data"; from there the audio callback reads one block at a time,
// going back to the data's start at its end. A file in another format than the output's
// goes through an SDL audio stream, whose converter carries on across the loop's seam.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qtplatform/playing_sound.h"
#include "qtplatform/sdl_library.h"

namespace quorral {

// Where a WAV file's samples lie and how they are stored.
struct WavLayout {
  SDL_AudioFormat format = 0;
  int channels = 0;
  int rate = 0;
  Sint64 dataStart = 0;   // in the file
  Sint64 dataLength = 0;  // whole frames that the file holds
  int frameBytes = 0;
};

class StreamedSound final : public PlayingSound {
 public:
  // `convert` is null when the file is in the output's format already; the sound owns
  // `file` and `convert`.
  StreamedSound(const SdlLibrary& sdl, SDL_RWops* file, const WavLayout& layout,
                SDL_AudioStream* convert);
  ~StreamedSound() override;
  StreamedSound(const StreamedSound&) = delete;
  StreamedSound& operator=(const StreamedSound&) = delete;

  int fill(std::int16_t* out, int frames) override;
  // Puts blocks of the file into the converter ahead of the first fill, so that the
  // stream's buffers have grown to their size before the callback uses them.
  bool prime();

 private:
  // Reads up to `bytes` (whole frames) of the data from where it stands, going back to
  // the data's start at its end; fewer only when the data cannot be read at all.
  std::size_t readLooping(Uint8* into, std::size_t bytes);
  bool feedConverter();

  const SdlLibrary& sdl_;
  SDL_RWops* file_;
  WavLayout layout_;
  Sint64 position_ = 0;  // in the data
  SDL_AudioStream* convert_;
  std::vector<Uint8> block_;  // what is read for the converter, one block at a time
};

// Null when the file is missing, is no WAV, or holds samples SDL cannot convert.
std::unique_ptr<PlayingSound> OpenStreamedSound(const SdlLibrary& sdl, const std::string& path);

}  // namespace quorral
