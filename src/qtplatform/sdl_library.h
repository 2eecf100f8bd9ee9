#pragma once
// SDL2, loaded when the sound output first opens instead of when the program starts: it
// pulls in the sound servers' client libraries, whose loading and linking would hold up
// the table's first frame. Only the declarations come from its headers. Where the library
// is missing, the output does not open and the table plays on in silence.
#include <SDL.h>

namespace quorral {

struct SdlLibrary {
  decltype(&::SDL_SetHint) SetHint = nullptr;
  decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&::SDL_GetError) GetError = nullptr;
  // The device and its callback's lock.
  decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
  decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&::SDL_LockAudioDevice) LockAudioDevice = nullptr;
  decltype(&::SDL_UnlockAudioDevice) UnlockAudioDevice = nullptr;
  // Files and WAV decoding.
  decltype(&::SDL_RWFromFile) RWFromFile = nullptr;
  decltype(&::SDL_RWread) RWread = nullptr;
  decltype(&::SDL_RWseek) RWseek = nullptr;
  decltype(&::SDL_RWclose) RWclose = nullptr;
  decltype(&::SDL_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&::SDL_FreeWAV) FreeWAV = nullptr;
  // Conversion to the device's format: a loaded sound at once, the streamed tune on the way.
  decltype(&::SDL_BuildAudioCVT) BuildAudioCVT = nullptr;
  decltype(&::SDL_ConvertAudio) ConvertAudio = nullptr;
  decltype(&::SDL_NewAudioStream) NewAudioStream = nullptr;
  decltype(&::SDL_AudioStreamPut) AudioStreamPut = nullptr;
  decltype(&::SDL_AudioStreamGet) AudioStreamGet = nullptr;
  decltype(&::SDL_FreeAudioStream) FreeAudioStream = nullptr;
};

// The functions, loaded on the first call (from any thread) and kept; null when the
// library or one of its functions is missing, which the first call writes to stderr.
const SdlLibrary* LoadSdlLibrary();

}  // namespace quorral
