#pragma once
// A half-line in world space: from `origin` along the unit `direction`.

#include "engine/math/Math.h"

namespace engine {

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
