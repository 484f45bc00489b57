#pragma once
// A box of `size` (full edge lengths) around `center`.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vec3 size{1};
  ColliderShapeParams ShapeParams() const override {
    ColliderShapeParams p;
    p.kind = ColliderShapeParams::Kind::Box;
    p.size = size;
    return p;
  }
};

}  // namespace engine
