#pragma once
// A sphere of `radius` around `center`.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ColliderShapeParams ShapeParams() const override {
    ColliderShapeParams p;
    p.kind = ColliderShapeParams::Kind::Sphere;
    p.radius = radius;
    return p;
  }
};

}  // namespace engine
