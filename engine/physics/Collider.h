#pragma once
// Base of the collision shapes. A collider belongs to the nearest RigidBody on
// its object or above it; without one it is static. A trigger reports entries
// (OnTriggerEnter) but never pushes anything. A disabled collider (SetEnabled)
// takes no part in contacts, triggers or ray casts. Shapes scale with the
// object's lossy scale. Changes made through the setters, to the transform or
// to the object's layer reach the world before the next physics step: each marks
// the collider's proxy in the world dirty, and the step looks at dirty ones only.
//
// Friction of two touching colliders multiplies; bounciness takes the larger.

#include <cstdint>

#include "engine/math/Math.h"
#include "engine/mesh/MeshData.h"
#include "engine/scene/Component.h"

namespace engine {

class RigidBody;
struct PhysicsColliderRecord;

/// The geometry a collider asks for, compared step to step to notice changes.
struct ColliderShapeParams {
  enum class Kind { Box, Sphere, Capsule, Mesh } kind = Kind::Box;
  Vec3 size{1};                      // box
  float radius = 0.5f;               // sphere, capsule
  float height = 2;                  // capsule, end to end
  int direction = 1;                 // capsule axis: 0 x, 1 y, 2 z
  const MeshData* mesh = nullptr;    // mesh
  bool operator==(const ColliderShapeParams&) const = default;
};

class Collider : public Component {
 public:
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger) { Set(isTrigger_, trigger); }
  float Friction() const { return friction_; }
  void SetFriction(float friction) { Set(friction_, friction); }
  float Bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness) { Set(bounciness_, bounciness); }
  /// Offset of the shape in the object's local space.
  Vec3 Center() const { return center_; }
  void SetCenter(const Vec3& center) { Set(center_, center); }

  ~Collider() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The body this collider moves with, or nullptr when static (as of the last sync).
  RigidBody* AttachedRigidBody() const;
  /// The geometry to build; subclasses fill in their own fields.
  virtual ColliderShapeParams ShapeParams() const = 0;
  /// The mesh a mesh collider builds from (others: none).
  virtual MeshHandle Mesh() const { return nullptr; }

 protected:
  /// Tells the world the collider changed (its shape, fields or mesh).
  void MarkChanged();
  template <class F>
  void Set(F& field, const F& value) {
    field = value;
    MarkChanged();
  }

 private:
  friend class PhysicsWorld;
  friend struct PhysicsComponentFields;
  PhysicsColliderRecord* record_ = nullptr;
  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0;
  Vec3 center_{0};
};

}  // namespace engine
