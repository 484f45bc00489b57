#pragma once
// The physics world: an engine service that owns the Bullet world. Each fixed
// step it pushes transforms and fields changed by code into the world, runs
// one step of the fixed length, writes body poses back into transforms, then
// delivers the contact-enter and trigger-enter events found in the step (one
// per touching pair, after the step, in a fixed order). Handlers may disable
// colliders, destroy objects or change locks. Single-threaded and
// deterministic: the same scene and inputs give the same trajectories.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/loop/Service.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Layers.h"

namespace engine {

class Collider;
class RigidBody;

class PhysicsWorld final : public Service {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world of the running engine, or nullptr when physics is not installed.
  static PhysicsWorld* Current();

  void OnFixedStep(float dt) override;

  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask, RaycastHit* hit);
  Vec3 Gravity() const;
  void SetGravity(const Vec3& gravity);
  /// Layers that collide with `layer`, one bit per layer.
  uint32_t CollisionMask(int layer) const;
  void SetLayerCollision(int a, int b, bool collide);

  // Called by the components as they are shown, hidden and destroyed.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);
  /// Applies a body's fields (locks, mass, drag...) now instead of at the next step.
  void RefreshBody(RigidBody& body);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
