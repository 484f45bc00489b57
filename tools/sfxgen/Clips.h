#pragma once
// The game's sounds, each a recipe that renders its samples: the effects and the
// menu music under SFX/, the race music under BGM/, the ride's own sounds under Ride/.

#include <string>
#include <vector>

namespace sfx {

struct Clip {
  std::string name;                      // file base name under Audio/<folder>/
  std::vector<std::vector<double>> channels;  // one (mono) or two (stereo) channels
  bool loop = false;                     // rendered to wrap around seamlessly
  std::string folder = "SFX";            // under Audio/
};

/// Every clip, rendered and finished (DC removed, edges faded, normalised).
std::vector<Clip> RenderAll();

}  // namespace sfx
