#pragma once
// How an engine run is set up; filled from the command line or by tests.

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

/// Unsafe edges of the window (a notch, rounded corners, a home bar) in window pixels.
struct SafeAreaInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const SafeAreaInsets&) const = default;
};

struct EngineConfig {
  bool headless = false;         // offscreen video driver, no window on screen
  bool noRender = false;         // no GL work at all
  bool stillUndrawnEffects = false;  // with noRender: effects that nothing drives by hand stand still
  double fixedDt = 0;            // > 0: virtual clock, every frame lasts this long
  std::optional<uint64_t> seed;  // random seed; none: seeded from the clock
  std::string dataDir;           // user data folder; empty: the platform's
  std::string resourcesDir;      // resource store root
  long long frames = -1;         // quit after this many frames; -1: run until quit
  int windowWidth = 540;
  int windowHeight = 960;
  std::string screenshotDir;     // screenshots on F12 and at the end of the run
  SafeAreaInsets safeArea;       // a simulated notch (--safe-area); all zero: the platform's
};

}  // namespace engine
