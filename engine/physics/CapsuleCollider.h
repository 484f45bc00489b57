#pragma once
// A capsule `height` long end to end (a sphere when height <= 2 * radius),
// along local x, y or z (`direction` 0, 1, 2).

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;
  ColliderShapeParams ShapeParams() const override {
    ColliderShapeParams p;
    p.kind = ColliderShapeParams::Kind::Capsule;
    p.radius = radius;
    p.height = height;
    p.direction = direction;
    return p;
  }
};

}  // namespace engine
