#include "engine/platform/Vibration.h"

#include <SDL2/SDL.h>

#include <string>

#include "engine/platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// navigator.vibrate where the browser has it (flumerush-phone.js); 0 stops a pulse.
EM_JS(void, flume_page_vibrate, (int milliseconds), {
  if (window.flumePhone && window.flumePhone.vibrate) window.flumePhone.vibrate(milliseconds);
});
#endif

namespace engine {

namespace {
constexpr int kLongestPulse = 5000;

struct VibrationState {
  bool enabled = true;
  bool useDevice = false;
  bool deviceTried = false;
  bool subsystemUp = false;
  SDL_Haptic* device = nullptr;
  std::vector<int> pulses;
};
VibrationState g_state;

// The first device with a rumble effect, opened once; nullptr when there is none.
SDL_Haptic* Device() {
  if (g_state.deviceTried) return g_state.device;
  g_state.deviceTried = true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    Log::Info(std::string("No haptics: ") + SDL_GetError());
    return nullptr;
  }
  g_state.subsystemUp = true;
  for (int i = 0; i < SDL_NumHaptics() && !g_state.device; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      g_state.device = h;
    } else {
      SDL_HapticClose(h);
    }
  }
  return g_state.device;
}

void CloseDevice() {
  if (g_state.device) SDL_HapticClose(g_state.device);
  g_state.device = nullptr;
  if (g_state.subsystemUp) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  g_state.subsystemUp = false;
  g_state.deviceTried = false;
}
}  // namespace

void Vibration::Vibrate(int milliseconds) {
  if (!g_state.enabled) return;
  if (milliseconds <= 0 || milliseconds > kLongestPulse) {
    Log::Warning("Vibration of " + std::to_string(milliseconds) + " ms ignored (expected 1 to " +
                 std::to_string(kLongestPulse) + ")");
    return;
  }
  std::vector<int>& pulses = g_state.pulses;
  if (pulses.size() >= 2 * kPulsesKept) pulses.erase(pulses.begin(), pulses.end() - static_cast<std::ptrdiff_t>(kPulsesKept));
  pulses.push_back(milliseconds);
  if (!g_state.useDevice) return;
#ifdef __EMSCRIPTEN__
  flume_page_vibrate(milliseconds);  // the browser has no haptic devices of SDL's
  return;
#endif
  if (SDL_Haptic* h = Device())
    if (SDL_HapticRumblePlay(h, 0.75f, static_cast<Uint32>(milliseconds)) != 0)
      Log::Warning(std::string("Vibration failed: ") + SDL_GetError());
}

void Vibration::SetEnabled(bool on) {
  g_state.enabled = on;
  if (!on && g_state.device) SDL_HapticRumbleStop(g_state.device);
#ifdef __EMSCRIPTEN__
  if (!on && g_state.useDevice) flume_page_vibrate(0);
#endif
}

bool Vibration::Enabled() { return g_state.enabled; }
const std::vector<int>& Vibration::Pulses() { return g_state.pulses; }
void Vibration::ClearPulses() { g_state.pulses.clear(); }

void Vibration::Reset(bool useDevice) {
  CloseDevice();
  g_state.enabled = true;
  g_state.useDevice = useDevice;
  g_state.pulses.clear();
}

}  // namespace engine
