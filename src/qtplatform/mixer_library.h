#pragma once
// SDL2_mixer, and the SDL2 under it, loaded when the sound output first opens instead of
// when the program starts: the two pull in some forty libraries (decoders, sound server
// clients, a synthesizer) whose loading and linking would hold up the table's first
// frame. Only the declarations come from their headers. Where the libraries are missing,
// the output does not open and the table plays on in silence.
#include <SDL.h>
#include <SDL_mixer.h>

namespace quorral {

struct MixerLibrary {
  decltype(&::SDL_SetHint) SetHint = nullptr;
  decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&::SDL_GetError) GetError = nullptr;
  decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_LoadWAV) LoadWAV = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_Volume) Volume = nullptr;
  decltype(&::Mix_LoadMUS) LoadMUS = nullptr;
  decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
  decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
  decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
  decltype(&::Mix_VolumeMusic) VolumeMusic = nullptr;
};

// The functions, loaded on the first call (from any thread) and kept; null when the
// library or one of its functions is missing, which the first call writes to stderr.
const MixerLibrary* LoadMixerLibrary();

}  // namespace quorral
