#include "engine/platform/VideoSystem.h"

#include <SDL2/SDL.h>

namespace engine {

bool StartVideo(std::string& error) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // One reference of our own keeps the driver loaded when windows close. A failure
  // here is the window's to report: creating its context fails the same way.
  static bool driverHeld = false;
  if (!driverHeld) driverHeld = SDL_GL_LoadLibrary(nullptr) == 0;
  return true;
}

}  // namespace engine
