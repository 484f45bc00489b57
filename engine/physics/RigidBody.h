#pragma once
// A simulated body. Colliders on its object and on its children move with it.
// The physics step writes its pose into the transform; a transform moved by
// code (or a field changed by code) reaches the body before the next step.
//
// drag and angularDrag slow the body by a factor 1 / (1 + drag * dt) per step.
// A kinematic body is moved only by code (MovePosition, its transform) and
// pushes dynamic bodies without being pushed. Non-finite values passed in are
// refused with one warning naming the object.

#include <cstdint>

#include "engine/math/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {

struct PhysicsBodyRecord;

class RigidBody : public Component {
 public:
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = kFreezeNone;  // RigidBodyConstraints flags
  bool continuous = false;        // sweep fast motion so thin walls stop it

  ~RigidBody() override;
  void OnEnable() override;
  void OnDisable() override;

  Vec3 Velocity() const;
  /// Locked axes stay at zero.
  void SetVelocity(const Vec3& velocity);
  /// Radians per second, world axes.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(const Vec3& velocity);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  /// A push away from `center` (raised by `upwardsModifier` below it for the
  /// direction), falling off linearly to zero at `radius`; radius 0 gives full
  /// strength at any distance; a body at the centre is pushed straight up.
  void AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  int Constraints() const { return constraints; }
  /// Locks and unlocks axes at once; velocity along newly locked axes is dropped.
  void SetConstraints(int flags);

  /// World position of the body (its object's origin).
  Vec3 Position() const;
  Quat Rotation() const;
  /// Teleports a dynamic body; a kinematic one travels there during the next step.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

 private:
  friend class PhysicsWorld;
  bool Finite(const Vec3& v, const char* what) const;
  PhysicsBodyRecord* record_ = nullptr;
  Vec3 velocity_{0};  // kept while the body is out of the world
  Vec3 angularVelocity_{0};
  mutable uint8_t warned_ = 0;
};

}  // namespace engine
