#include "qtplatform/mixer_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace quorral {

namespace {

// The run-time name of SDL2_mixer 2.x, the one its development files link against.
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

template <typename Function>
bool Find(void* library, const char* name, Function& slot) {
  // A handle's lookup covers the libraries it depends on, SDL2 among them.
  slot = reinterpret_cast<Function>(dlsym(library, name));
  if (slot == nullptr) std::fprintf(stderr, "quorral: %s lacks %s\n", kLibraryName, name);
  return slot != nullptr;
}

const MixerLibrary* Load() {
  // Never closed: the sound output may run until the program ends.
  void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "quorral: no sound: %s\n", dlerror());
    return nullptr;
  }
  static MixerLibrary mixer;
  MixerLibrary& m = mixer;
  const bool complete =
      Find(library, "SDL_SetHint", m.SetHint) &&
      Find(library, "SDL_InitSubSystem", m.InitSubSystem) &&
      Find(library, "SDL_QuitSubSystem", m.QuitSubSystem) &&
      Find(library, "SDL_GetError", m.GetError) && Find(library, "Mix_OpenAudio", m.OpenAudio) &&
      Find(library, "Mix_CloseAudio", m.CloseAudio) &&
      Find(library, "Mix_AllocateChannels", m.AllocateChannels) &&
      Find(library, "Mix_LoadWAV", m.LoadWAV) && Find(library, "Mix_FreeChunk", m.FreeChunk) &&
      Find(library, "Mix_PlayChannel", m.PlayChannel) &&
      Find(library, "Mix_HaltChannel", m.HaltChannel) && Find(library, "Mix_Volume", m.Volume) &&
      Find(library, "Mix_LoadMUS", m.LoadMUS) && Find(library, "Mix_FreeMusic", m.FreeMusic) &&
      Find(library, "Mix_PlayMusic", m.PlayMusic) && Find(library, "Mix_HaltMusic", m.HaltMusic) &&
      Find(library, "Mix_VolumeMusic", m.VolumeMusic);
  return complete ? &mixer : nullptr;
}

}  // namespace

const MixerLibrary* LoadMixerLibrary() {
  static const MixerLibrary* const loaded = Load();
  return loaded;
}

}  // namespace quorral
