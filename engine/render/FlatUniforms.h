#pragma once
// Mesa's software rasteriser reads a uniform afresh for every block of pixels a
// fragment shader shades, and that costs it more than the lighting arithmetic
// itself; a flat input is handed to the pixels once per triangle. So on that
// driver the vertex stage passes the fragment stage's uniforms on as flat
// outputs: the same values, bit for bit, at a fraction of the cost.

#include <string>

namespace engine {

struct StageSources {
  std::string vertex, fragment;
};

/// The two stages (without a version line) with every plain uniform the
/// fragment stage declares on a line of its own (`uniform vec3 uName;`: numbers,
/// vectors and matrices, not samplers, arrays or booleans) read by the vertex
/// stage and handed over as a flat output. The fragment code keeps using the
/// uniform's name, and the program still has the uniform under it. Stages it
/// cannot rewrite (a vertex stage without exactly one `void main()`) come back as
/// they are.
StageSources HandUniformsToFragments(const std::string& vertex, const std::string& fragment);

}  // namespace engine
