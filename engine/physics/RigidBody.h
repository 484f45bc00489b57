#pragma once
// A simulated body. Colliders on its object and on its children move with it.
// The physics step writes its pose into the transform; a transform moved by
// code (or a field changed through a setter) marks the body's proxy dirty and
// reaches the body before the next step.
//
// drag and angularDrag slow the body by a factor 1 / (1 + drag * dt) per step.
// A kinematic body is moved only by code (MovePosition, its transform) and
// pushes dynamic bodies without being pushed. Non-finite values passed in are
// refused with one warning naming the object.

#include <cmath>
#include <concepts>
#include <cstdint>

#include "engine/math/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {

struct PhysicsBodyRecord;

class RigidBody : public Component {
 public:
  float Mass() const { return mass_; }
  void SetMass(float mass) { Set(mass_, mass); }
  float Drag() const { return drag_; }
  void SetDrag(float drag) { Set(drag_, drag); }
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag) { Set(angularDrag_, drag); }
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use) { Set(useGravity_, use); }
  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic) { Set(isKinematic_, kinematic); }
  /// Sweeps fast motion so that thin walls stop it.
  bool Continuous() const { return continuous_; }
  void SetContinuous(bool continuous) { Set(continuous_, continuous); }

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

  /// RigidBodyConstraints flags.
  int Constraints() const { return constraints_; }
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
  friend struct PhysicsComponentFields;
  /// True for a finite `v`; else warns once per kind of value (`what`) and body.
  /// Inline: racers pass a velocity and a force every frame.
  bool Finite(const Vec3& v, const char* what) const {
    return (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) || RefuseNonFinite(what);
  }
  [[gnu::cold]] bool RefuseNonFinite(const char* what) const;
  /// Tells the world a field changed.
  void MarkChanged();
  // A value set again unchanged tells the world nothing: racers set theirs every frame.
  template <class F>
  void Set(F& field, const F& value) {
    if constexpr (std::equality_comparable<F>)
      if (field == value) return;
    field = value;
    MarkChanged();
  }

  PhysicsBodyRecord* record_ = nullptr;
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int constraints_ = kFreezeNone;
  bool continuous_ = false;
  Vec3 velocity_{0};  // kept while the body is out of the world
  Vec3 angularVelocity_{0};
  mutable uint8_t warned_ = 0;
};

}  // namespace engine
