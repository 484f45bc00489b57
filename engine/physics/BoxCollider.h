#pragma once
// A box of `size` (full edge lengths) around `center`.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vec3 Size() const { return size_; }
  void SetSize(const Vec3& size) { Set(size_, size); }
  ColliderShapeParams ShapeParams() const override {
    ColliderShapeParams p;
    p.kind = ColliderShapeParams::Kind::Box;
    p.size = size_;
    return p;
  }

 private:
  friend struct PhysicsComponentFields;
  Vec3 size_{1};
};

}  // namespace engine
