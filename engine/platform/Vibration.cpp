#include "engine/platform/Vibration.h"

#include <SDL2/SDL.h>

#include <string>

#include "engine/platform/EngineLocal.h"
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

// A run in a window pulses the device; headless and undrawn runs only record. Read
// here rather than set by the engine as it starts, so that a program that never
// vibrates does not link the haptics code (and SDL with it).
bool WindowedRun() {
  const EngineParts* e = CurrentEngineParts();
  return e && e->devices;
}

struct VibrationState {
  bool enabled = true;
  bool useDevice = WindowedRun();
  bool deviceTried = false;
  bool subsystemUp = false;
  SDL_Haptic* device = nullptr;
  std::vector<int> pulses;
  ~VibrationState();
};
VibrationState& Haptics() { return EngineLocal<VibrationState>(); }

// The first device with a rumble effect, opened once; nullptr when there is none.
SDL_Haptic* Device() {
  if (Haptics().deviceTried) return Haptics().device;
  Haptics().deviceTried = true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    Log::Info(std::string("No haptics: ") + SDL_GetError());
    return nullptr;
  }
  Haptics().subsystemUp = true;
  for (int i = 0; i < SDL_NumHaptics() && !Haptics().device; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      Haptics().device = h;
    } else {
      SDL_HapticClose(h);
    }
  }
  return Haptics().device;
}

void CloseDevice(VibrationState& s) {
  if (s.device) SDL_HapticClose(s.device);
  s.device = nullptr;
  if (s.subsystemUp) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  s.subsystemUp = false;
  s.deviceTried = false;
}

VibrationState::~VibrationState() { CloseDevice(*this); }
}  // namespace

void Vibration::Vibrate(int milliseconds) {
  if (!Haptics().enabled) return;
  if (milliseconds <= 0 || milliseconds > kLongestPulse) {
    Log::Warning("Vibration of " + std::to_string(milliseconds) + " ms ignored (expected 1 to " +
                 std::to_string(kLongestPulse) + ")");
    return;
  }
  std::vector<int>& pulses = Haptics().pulses;
  if (pulses.size() >= 2 * kPulsesKept) pulses.erase(pulses.begin(), pulses.end() - static_cast<std::ptrdiff_t>(kPulsesKept));
  pulses.push_back(milliseconds);
  if (!Haptics().useDevice) return;
#ifdef __EMSCRIPTEN__
  flume_page_vibrate(milliseconds);  // the browser has no haptic devices of SDL's
  return;
#endif
  if (SDL_Haptic* h = Device())
    if (SDL_HapticRumblePlay(h, 0.75f, static_cast<Uint32>(milliseconds)) != 0)
      Log::Warning(std::string("Vibration failed: ") + SDL_GetError());
}

void Vibration::SetEnabled(bool on) {
  Haptics().enabled = on;
  if (!on && Haptics().device) SDL_HapticRumbleStop(Haptics().device);
#ifdef __EMSCRIPTEN__
  if (!on && Haptics().useDevice) flume_page_vibrate(0);
#endif
}

bool Vibration::Enabled() { return Haptics().enabled; }
const std::vector<int>& Vibration::Pulses() { return Haptics().pulses; }
void Vibration::ClearPulses() { Haptics().pulses.clear(); }

void Vibration::UseDevice(bool useDevice) { Haptics().useDevice = useDevice; }

}  // namespace engine
