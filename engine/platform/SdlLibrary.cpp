// SDL2, loaded the first time the engine calls into it rather than at start.
// SDL brings some fifty libraries along (X11, Wayland, the sound servers, the
// codecs theirs need); a run that never opens a window, a device or a haptic
// (headless without drawing, the tests, the tools) then maps none of them.
// Each function the engine calls is defined here under SDL's own name and
// hands the call on; when the library cannot be loaded the call fails as SDL
// itself fails (an error code, no object) and SDL_GetError says why. The
// browser's build links SDL in and compiles only SdlLoaded.

#include "engine/platform/SdlLibrary.h"

#if defined(__EMSCRIPTEN__)

namespace engine {
bool SdlLoaded() { return true; }
}  // namespace engine

#else

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "engine/platform/Log.h"

namespace engine {
namespace {
std::atomic<bool> g_sdlLoaded{false};

// Every SDL function the engine calls (each defined below).
#define FLUME_SDL_FUNCTIONS(X) \
  X(SDL_GetError) X(SDL_SetHint) X(SDL_SetHintWithPriority) X(SDL_getenv) X(SDL_realloc) X(SDL_free) X(SDL_GetPrefPath) \
  X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_WasInit) X(SDL_PollEvent) \
  X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_SetWindowTitle) X(SDL_GetWindowSize) X(SDL_GetCurrentVideoDriver) \
  X(SDL_GL_LoadLibrary) X(SDL_GL_SetAttribute) X(SDL_GL_CreateContext) X(SDL_GL_DeleteContext) X(SDL_GL_GetCurrentContext) \
  X(SDL_GL_MakeCurrent) X(SDL_GL_GetDrawableSize) X(SDL_GL_SetSwapInterval) X(SDL_GL_SwapWindow) \
  X(SDL_StartTextInput) X(SDL_StopTextInput) X(SDL_SetTextInputRect) \
  X(SDL_NumHaptics) X(SDL_HapticOpen) X(SDL_HapticClose) X(SDL_HapticRumbleSupported) X(SDL_HapticRumbleInit) X(SDL_HapticRumblePlay) X(SDL_HapticRumbleStop) \
  X(SDL_RWFromConstMem) X(SDL_LoadWAV_RW) X(SDL_FreeWAV)

struct SdlFunctions {
  bool ok = false;
  std::string error;
#define FLUME_SDL_POINTER(name) decltype(&::name) name = nullptr;
  FLUME_SDL_FUNCTIONS(FLUME_SDL_POINTER)
#undef FLUME_SDL_POINTER
};

SdlFunctions Bind() {
  SdlFunctions f;
  // The names the library is installed under: its release's own, then the plain one.
  void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) handle = dlopen("libSDL2.so", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    f.error = std::string("SDL2 cannot be loaded: ") + (why ? why : "not found");
    Log::Error(f.error);
    return f;
  }
#define FLUME_SDL_BIND(name)                                          \
  f.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  if (!f.name) {                                                      \
    f.error = "SDL2 lacks " #name;                                    \
    Log::Error(f.error);                                              \
    return f;                                                         \
  }
  FLUME_SDL_FUNCTIONS(FLUME_SDL_BIND)
#undef FLUME_SDL_BIND
  // Before any subsystem starts: the engine hears termination signals itself
  // (PlatformEvents), and a touch also moves the mouse.
  f.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  f.SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  f.ok = true;
  g_sdlLoaded = true;
  return f;
}

// Loaded once, by whichever thread calls first (a loader thread reading a clip, say).
const SdlFunctions& Loaded() {
  static const SdlFunctions functions = Bind();
  return functions;
}
const SdlFunctions* Sdl() { return Loaded().ok ? &Loaded() : nullptr; }

}  // namespace

bool SdlLoaded() { return g_sdlLoaded; }

}  // namespace engine

using engine::Sdl;

extern "C" {

// --- errors, hints, environment, memory -----------------------------------------

const char* SDL_GetError(void) {
  const engine::SdlFunctions& f = engine::Loaded();
  return f.ok ? f.SDL_GetError() : f.error.c_str();
}
SDL_bool SDL_SetHint(const char* name, const char* value) {
  auto* f = Sdl();
  return f ? f->SDL_SetHint(name, value) : SDL_FALSE;
}
SDL_bool SDL_SetHintWithPriority(const char* name, const char* value, SDL_HintPriority priority) {
  auto* f = Sdl();
  return f ? f->SDL_SetHintWithPriority(name, value, priority) : SDL_FALSE;
}
char* SDL_getenv(const char* name) {
  auto* f = Sdl();
  return f ? f->SDL_getenv(name) : std::getenv(name);
}
void* SDL_realloc(void* mem, size_t size) {
  auto* f = Sdl();
  return f ? f->SDL_realloc(mem, size) : nullptr;  // only SDL's own buffers come here
}
void SDL_free(void* mem) {
  if (auto* f = Sdl()) f->SDL_free(mem);
}
char* SDL_GetPrefPath(const char* org, const char* app) {
  auto* f = Sdl();
  return f ? f->SDL_GetPrefPath(org, app) : nullptr;
}

// --- subsystems and events -------------------------------------------------------

int SDL_InitSubSystem(Uint32 flags) {
  auto* f = Sdl();
  return f ? f->SDL_InitSubSystem(flags) : -1;
}
void SDL_QuitSubSystem(Uint32 flags) {
  if (auto* f = Sdl()) f->SDL_QuitSubSystem(flags);
}
Uint32 SDL_WasInit(Uint32 flags) {
  auto* f = Sdl();
  return f ? f->SDL_WasInit(flags) : 0;
}
int SDL_PollEvent(SDL_Event* event) {
  auto* f = Sdl();
  return f ? f->SDL_PollEvent(event) : 0;
}

// --- window and GL context ---------------------------------------------------------

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  auto* f = Sdl();
  return f ? f->SDL_CreateWindow(title, x, y, w, h, flags) : nullptr;
}
void SDL_DestroyWindow(SDL_Window* window) {
  if (auto* f = Sdl()) f->SDL_DestroyWindow(window);
}
void SDL_SetWindowTitle(SDL_Window* window, const char* title) {
  if (auto* f = Sdl()) f->SDL_SetWindowTitle(window, title);
}
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
  if (auto* f = Sdl()) return f->SDL_GetWindowSize(window, w, h);
  if (w) *w = 0;
  if (h) *h = 0;
}
const char* SDL_GetCurrentVideoDriver(void) {
  auto* f = Sdl();
  return f ? f->SDL_GetCurrentVideoDriver() : nullptr;
}
int SDL_GL_LoadLibrary(const char* path) {
  auto* f = Sdl();
  return f ? f->SDL_GL_LoadLibrary(path) : -1;
}
int SDL_GL_SetAttribute(SDL_GLattr attr, int value) {
  auto* f = Sdl();
  return f ? f->SDL_GL_SetAttribute(attr, value) : -1;
}
SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
  auto* f = Sdl();
  return f ? f->SDL_GL_CreateContext(window) : nullptr;
}
void SDL_GL_DeleteContext(SDL_GLContext context) {
  if (auto* f = Sdl()) f->SDL_GL_DeleteContext(context);
}
SDL_GLContext SDL_GL_GetCurrentContext(void) {
  auto* f = Sdl();
  return f ? f->SDL_GL_GetCurrentContext() : nullptr;
}
int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
  auto* f = Sdl();
  return f ? f->SDL_GL_MakeCurrent(window, context) : -1;
}
void SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) {
  if (auto* f = Sdl()) return f->SDL_GL_GetDrawableSize(window, w, h);
  if (w) *w = 0;
  if (h) *h = 0;
}
int SDL_GL_SetSwapInterval(int interval) {
  auto* f = Sdl();
  return f ? f->SDL_GL_SetSwapInterval(interval) : -1;
}
void SDL_GL_SwapWindow(SDL_Window* window) {
  if (auto* f = Sdl()) f->SDL_GL_SwapWindow(window);
}

// --- text input ----------------------------------------------------------------------

void SDL_StartTextInput(void) {
  if (auto* f = Sdl()) f->SDL_StartTextInput();
}
void SDL_StopTextInput(void) {
  if (auto* f = Sdl()) f->SDL_StopTextInput();
}
void SDL_SetTextInputRect(const SDL_Rect* rect) {
  if (auto* f = Sdl()) f->SDL_SetTextInputRect(rect);
}

// --- haptics ---------------------------------------------------------------------------

int SDL_NumHaptics(void) {
  auto* f = Sdl();
  return f ? f->SDL_NumHaptics() : -1;
}
SDL_Haptic* SDL_HapticOpen(int device_index) {
  auto* f = Sdl();
  return f ? f->SDL_HapticOpen(device_index) : nullptr;
}
void SDL_HapticClose(SDL_Haptic* haptic) {
  if (auto* f = Sdl()) f->SDL_HapticClose(haptic);
}
int SDL_HapticRumbleSupported(SDL_Haptic* haptic) {
  auto* f = Sdl();
  return f ? f->SDL_HapticRumbleSupported(haptic) : -1;
}
int SDL_HapticRumbleInit(SDL_Haptic* haptic) {
  auto* f = Sdl();
  return f ? f->SDL_HapticRumbleInit(haptic) : -1;
}
int SDL_HapticRumblePlay(SDL_Haptic* haptic, float strength, Uint32 length) {
  auto* f = Sdl();
  return f ? f->SDL_HapticRumblePlay(haptic, strength, length) : -1;
}
int SDL_HapticRumbleStop(SDL_Haptic* haptic) {
  auto* f = Sdl();
  return f ? f->SDL_HapticRumbleStop(haptic) : -1;
}

// --- WAV files -------------------------------------------------------------------------

SDL_RWops* SDL_RWFromConstMem(const void* mem, int size) {
  auto* f = Sdl();
  return f ? f->SDL_RWFromConstMem(mem, size) : nullptr;
}
SDL_AudioSpec* SDL_LoadWAV_RW(SDL_RWops* src, int freesrc, SDL_AudioSpec* spec, Uint8** audio_buf,
                              Uint32* audio_len) {
  auto* f = Sdl();
  return f ? f->SDL_LoadWAV_RW(src, freesrc, spec, audio_buf, audio_len) : nullptr;
}
void SDL_FreeWAV(Uint8* audio_buf) {
  if (auto* f = Sdl()) f->SDL_FreeWAV(audio_buf);
}

}  // extern "C"

#endif  // !__EMSCRIPTEN__
