#pragma once
// The game's thirteen sounds, each a recipe that renders its samples.

#include <string>
#include <vector>

namespace sfx {

struct Clip {
  std::string name;                      // file base name under Audio/SFX/
  std::vector<std::vector<double>> channels;  // one (mono) or two (stereo) channels
  bool loop = false;                     // rendered to wrap around seamlessly
};

/// Every clip, rendered and finished (DC removed, edges faded, normalised).
std::vector<Clip> RenderAll();

}  // namespace sfx
