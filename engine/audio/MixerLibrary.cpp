#include "engine/audio/MixerLibraryInternal.h"

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "engine/platform/Assert.h"

namespace engine {

namespace {
struct LoadedMixer {
  bool tried = false;
  bool ok = false;
  std::string error;
  MixerLibrary functions;
};
LoadedMixer g_loaded;  // process-wide like the library itself: it is never unloaded

#if defined(__EMSCRIPTEN__)
bool Bind(MixerLibrary& lib, std::string&) {
#define FLUME_BIND(name) lib.name = &Mix_##name;
#else
bool Bind(MixerLibrary& lib, std::string& error) {
  // The names the library is installed under: its release's own, then the plain one.
  void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) handle = dlopen("libSDL2_mixer.so", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = std::string("SDL_mixer cannot be loaded: ") + (why ? why : "not found");
    return false;
  }
#define FLUME_BIND(name)                                                                  \
  lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, "Mix_" #name));          \
  if (!lib.name) {                                                                        \
    error = "SDL_mixer lacks Mix_" #name;                                                 \
    return false;                                                                         \
  }
#endif
  FLUME_BIND(Init)
  FLUME_BIND(Quit)
  FLUME_BIND(OpenAudioDevice)
  FLUME_BIND(CloseAudio)
  FLUME_BIND(QuerySpec)
  FLUME_BIND(AllocateChannels)
  FLUME_BIND(Volume)
  FLUME_BIND(PlayChannelTimed)
  FLUME_BIND(HaltChannel)
  FLUME_BIND(Playing)
  FLUME_BIND(RegisterEffect)
  FLUME_BIND(SetPostMix)
  FLUME_BIND(LoadWAV_RW)
  FLUME_BIND(QuickLoad_RAW)
  FLUME_BIND(FreeChunk)
#undef FLUME_BIND
  return true;
}
}  // namespace

const MixerLibrary* MixerLibrary::Load(std::string& error) {
  if (!g_loaded.tried) {
    g_loaded.tried = true;
    g_loaded.ok = Bind(g_loaded.functions, g_loaded.error);
  }
  if (!g_loaded.ok) error = g_loaded.error;
  return g_loaded.ok ? &g_loaded.functions : nullptr;
}

const MixerLibrary& MixerLibrary::Loaded() {
  FLUME_ASSERT(g_loaded.ok, "SDL_mixer is called before it was loaded");
  return g_loaded.functions;
}

}  // namespace engine
