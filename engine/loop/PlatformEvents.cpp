#include "engine/loop/PlatformEvents.h"

#include <SDL2/SDL.h>

#include <csignal>

#include "engine/loop/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/PageInput.h"
#include "engine/platform/SdlLibrary.h"

namespace engine {

namespace {
Key MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_RETURN: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_F1: return Key::F1;
    case SDLK_F2: return Key::F2;
    case SDLK_F12: return Key::F12;
    case SDLK_h: return Key::H;
    default: return Key::Unknown;
  }
}
#ifndef __EMSCRIPTEN__
// SDL's own handlers only queue a quit event, read at the start of the next frame:
// behind a frame that takes seconds the request waits as long. This one is heard
// at once, inside the frame. A second signal finds the default action back and ends
// the process outright.
void OnTerminationSignal(int) { Application::RequestTermination(); }

void HandleTerminationSignals() {
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}
#endif
}  // namespace

PlatformEvents::PlatformEvents() {
#ifdef __EMSCRIPTEN__
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
#else
  HandleTerminationSignals();  // SDL's own are off (engine/platform/SdlLibrary.cpp)
#endif
}

PlatformEvents::~PlatformEvents() {
  if (ownsSdl_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// SDL's events start with the first frame that finds SDL loaded (by a window,
// the audio device or a haptic): until then no SDL event can exist, and a run
// with none of them (headless without drawing) never loads SDL at all.
bool PlatformEvents::StartSdlEvents() {
  if (sdlEvents_) return true;
  if (!SdlLoaded()) return false;
  sdlEvents_ = true;
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
      Log::Warning(std::string("Platform events unavailable: ") + SDL_GetError());
    else
      ownsSdl_ = true;
  }
  return true;
}

void PlatformEvents::Pump(InputState& input, uint64_t) {
  PageInput::Feed(input);
  if (!StartSdlEvents()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: Application::Quit(); break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) input.FeedPointerDown({e.button.x * scaleX_, e.button.y * scaleY_});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) input.FeedPointerUp({e.button.x * scaleX_, e.button.y * scaleY_});
        break;
      case SDL_MOUSEMOTION: input.FeedPointerMove({e.motion.x * scaleX_, e.motion.y * scaleY_}); break;
      case SDL_KEYDOWN:
        if (!e.key.repeat || e.key.keysym.sym == SDLK_BACKSPACE) {
          const Key k = MapKey(e.key.keysym.sym);
          if (k != Key::Unknown) input.FeedKey(k);
        }
        break;
      case SDL_TEXTINPUT: input.FeedText(e.text.text); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          input.FeedFocusLost();
        break;
      case SDL_APP_WILLENTERBACKGROUND: input.FeedFocusLost(); break;
      default: break;
    }
  }
}

}  // namespace engine
