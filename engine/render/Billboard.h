#pragma once
// One camera-facing quad for particle systems and other sprites in the world.

#include "engine/math/Math.h"

namespace engine {

struct Billboard {
  Vec3 position{0};          // centre, world space
  Vec2 size{1};              // metres
  float rotation = 0;        // degrees, about the view direction
  Color color{1, 1, 1, 1};   // multiplies the material's colour and texture
  Vec4 uvRect{0, 0, 1, 1};   // x, y, width, height in texture space (sheet animation)
};

}  // namespace engine
