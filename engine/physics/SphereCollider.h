/*
 * Adds a radius to the common collider and reports it through ShapeParams just as it was set, with
 * no scaling by the object applied here.
 */
#pragma once
// A sphere of `radius` around `center`.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius) { Set(radius_, radius); }
  ColliderShapeParams ShapeParams() const override {
    ColliderShapeParams p;
    p.kind = ColliderShapeParams::Kind::Sphere;
    p.radius = radius_;
    return p;
  }

 private:
  friend struct PhysicsComponentFields;
  float radius_ = 0.5f;
};

}  // namespace engine
