#pragma once
// A capsule `height` long end to end (a sphere when height <= 2 * radius),
// along local x, y or z (`direction` 0, 1, 2).

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius) { Set(radius_, radius); }
  float Height() const { return height_; }
  void SetHeight(float height) { Set(height_, height); }
  int Direction() const { return direction_; }
  void SetDirection(int direction) { Set(direction_, direction); }
  ColliderShapeParams ShapeParams() const override {
    ColliderShapeParams p;
    p.kind = ColliderShapeParams::Kind::Capsule;
    p.radius = radius_;
    p.height = height_;
    p.direction = direction_;
    return p;
  }

 private:
  friend struct PhysicsComponentFields;
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace engine
