#pragma once
// How an engine run is set up; filled from the command line or by tests.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/SafeArea.h"

namespace engine {

struct EngineConfig {
  bool headless = false;         // offscreen video driver, no window on screen
  bool noRender = false;         // no GL work at all
  bool stillUndrawnEffects = false;  // with noRender: effects that nothing drives by hand (particles, labels
                                     // that float and fade) stand still
  double fixedDt = 0;            // > 0: virtual clock, every frame lasts this long
  std::optional<uint64_t> seed;  // random seed; none: seeded from the clock
  std::string dataDir;           // user data folder; empty: the platform's, named after productName
  std::string productName;       // the game's name on disk (its data folder); the game sets it
  std::string windowTitle;       // the window's title bar; the game sets it
  std::string resourcesDir;      // resource store root
  long long frames = -1;         // quit after this many frames; -1: run until quit
  int windowWidth = 540;
  int windowHeight = 960;
  std::string screenshotDir;     // screenshots on F12 and at the end of the run
  SafeAreaInsets safeArea;       // a simulated notch (--safe-area); all zero: the platform's
};

}  // namespace engine
