/*
 * Opens SDL2 at run time and fills one static table with pointers to its functions. Load opens the
 * library, then looks up each function in turn with Find. LoadSdlLibrary runs Load only once and
 * hands every caller the same result. A missing library or function gives null, with the reason
 * written to stderr.
 */
#include "qtplatform/sdl_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace quorral {

namespace {

// The run-time name of SDL 2.x, the one its development files link against.
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

// Stores the symbol's address, cast to the slot's pointer type, and reports a missing one by name.
template <typename Function>
bool Find(void* library, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(dlsym(library, name));
  if (slot == nullptr) std::fprintf(stderr, "quorral: %s lacks %s\n", kLibraryName, name);
  return slot != nullptr;
}

const SdlLibrary* Load() {
  // Never closed: the sound output may run until the program ends.
  void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "quorral: no sound: %s\n", dlerror());
    return nullptr;
  }
  static SdlLibrary sdl;
  SdlLibrary& s = sdl;
  // The && chain stops at the first missing function, so the slots after it stay null and the
  // partly filled table is never returned.
  const bool complete =
      Find(library, "SDL_SetHint", s.SetHint) &&
      Find(library, "SDL_InitSubSystem", s.InitSubSystem) &&
      Find(library, "SDL_QuitSubSystem", s.QuitSubSystem) &&
      Find(library, "SDL_GetError", s.GetError) &&
      Find(library, "SDL_OpenAudioDevice", s.OpenAudioDevice) &&
      Find(library, "SDL_CloseAudioDevice", s.CloseAudioDevice) &&
      Find(library, "SDL_PauseAudioDevice", s.PauseAudioDevice) &&
      Find(library, "SDL_LockAudioDevice", s.LockAudioDevice) &&
      Find(library, "SDL_UnlockAudioDevice", s.UnlockAudioDevice) &&
      Find(library, "SDL_RWFromFile", s.RWFromFile) && Find(library, "SDL_RWread", s.RWread) &&
      Find(library, "SDL_RWseek", s.RWseek) && Find(library, "SDL_RWclose", s.RWclose) &&
      Find(library, "SDL_LoadWAV_RW", s.LoadWAV_RW) && Find(library, "SDL_FreeWAV", s.FreeWAV) &&
      Find(library, "SDL_BuildAudioCVT", s.BuildAudioCVT) &&
      Find(library, "SDL_ConvertAudio", s.ConvertAudio) &&
      Find(library, "SDL_NewAudioStream", s.NewAudioStream) &&
      Find(library, "SDL_AudioStreamPut", s.AudioStreamPut) &&
      Find(library, "SDL_AudioStreamGet", s.AudioStreamGet) &&
      Find(library, "SDL_FreeAudioStream", s.FreeAudioStream);
  return complete ? &sdl : nullptr;
}

}  // namespace

const SdlLibrary* LoadSdlLibrary() {
  // A function-local static is initialised once even under concurrent first calls, so a failed
  // load is not retried.
  static const SdlLibrary* const loaded = Load();
  return loaded;
}

}  // namespace quorral
