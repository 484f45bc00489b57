/*
 * Carries the calls made on a body to the Bullet body held in its record, and answers from stored
 * fields or the transform while there is none. Velocities and pushes must be finite, then go
 * straight to Bullet and wake the body; a kinematic body ignores them. A move becomes a target in
 * the record for a kinematic body and a transform change for others. Changed fields only mark the
 * record dirty, but new constraints are applied at once.
 */
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>
#include <string_view>

#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
// One factor per axis, 0 where frozen and 1 elsewhere, so multiplying drops the locked parts: with
// only kFreezePositionY set, (3, 4, 5) becomes (3, 0, 5).
Vec3 LinearMask(int flags) {
  return {flags & kFreezePositionX ? 0.f : 1.f, flags & kFreezePositionY ? 0.f : 1.f,
          flags & kFreezePositionZ ? 0.f : 1.f};
}
Vec3 AngularMask(int flags) {
  return {flags & kFreezeRotationX ? 0.f : 1.f, flags & kFreezeRotationY ? 0.f : 1.f,
          flags & kFreezeRotationZ ? 0.f : 1.f};
}
}  // namespace

RigidBody::~RigidBody() {
  if (record_)
    if (auto* world = PhysicsWorld::Current()) world->RemoveBody(*this);
}

void RigidBody::OnEnable() {
  if (auto* world = PhysicsWorld::Current()) world->AddBody(*this);
}

void RigidBody::OnDisable() {
  if (auto* world = PhysicsWorld::Current()) world->RemoveBody(*this);
}

// Returns false in every case, so that Finite can pass its result straight on to the caller.
bool RigidBody::RefuseNonFinite(const char* what) const {
  // One warning per kind of bad value and body: a broken caller would repeat it every frame.
  static constexpr const char* kKinds[] = {"velocity", "angular velocity", "force", "torque",
                                           "explosion", "explosion centre", "position", "rotation"};
  // Each kind owns the bit of its place in the list: "force" is at index 2 and gets 4. The eight
  // kinds fill warned_, and a name not in the list gets no bit, so it would warn on every call.
  uint8_t bit = 0;
  for (size_t i = 0; i < 8; ++i)
    if (std::string_view(kKinds[i]) == what) bit = static_cast<uint8_t>(1u << i);
  if (!(warned_ & bit)) {
    warned_ |= bit;
    Log::Warning("RigidBody on \"" + GetObject().name + "\": refused a non-finite " + what);
  }
  return false;
}

Vec3 RigidBody::Velocity() const {
  return record_ ? FromBt(record_->rigid->getLinearVelocity()) : velocity_;
}

void RigidBody::SetVelocity(const Vec3& velocity) {
  if (!Finite(velocity, "velocity")) return;
  const Vec3 v = velocity * LinearMask(constraints_);
  if (!record_) {
    velocity_ = v;
    return;
  }
  if (isKinematic_) return;
  record_->rigid->setLinearVelocity(ToBt(v));
  // Bullet does not move a sleeping body, so without this the new velocity would wait until
  // something else woke it.
  record_->rigid->activate();
}

Vec3 RigidBody::AngularVelocity() const {
  return record_ ? FromBt(record_->rigid->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(const Vec3& velocity) {
  if (!Finite(velocity, "angular velocity")) return;
  const Vec3 v = velocity * AngularMask(constraints_);
  if (!record_) {
    angularVelocity_ = v;
    return;
  }
  if (isKinematic_) return;
  record_->rigid->setAngularVelocity(ToBt(v));
  record_->rigid->activate();
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
  if (!Finite(force, "force") || !record_ || isKinematic_) return;
  btRigidBody& rb = *record_->rigid;
  // Bullet keeps the inverse mass, which is 0 for an immovable body; 1 then stands in to avoid
  // dividing by zero.
  const float m = rb.getInvMass() > 0 ? 1.0f / rb.getInvMass() : 1.0f;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(f); break;
    // Bullet divides a force by the mass, so multiplying first cancels it: mass 4 and acceleration
    // 2 give force 8.
    case ForceMode::Acceleration: rb.applyCentralForce(f * m); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(f); break;
    // Setting a velocity skips the axis locks that Bullet's force and impulse calls apply
    // themselves, hence the factor here.
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + f * rb.getLinearFactor()); break;
  }
  rb.activate();
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!Finite(torque, "torque") || !record_ || isKinematic_) return;
  btRigidBody& rb = *record_->rigid;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: rb.applyTorque(t); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(t); break;
    // Mass-free modes act as if the body had unit inertia about every axis.
    case ForceMode::Acceleration: rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + t * rb.getAngularFactor()); break;
  }
  rb.activate();
}

void RigidBody::AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) {
    // A NaN vector is sure to fail the check, which brings the usual single warning.
    Finite(Vec3(NAN), "explosion");
    return;
  }
  if (!Finite(center, "explosion centre")) return;
  const Vec3 at = Position();
  const float distance = glm::length(at - center);
  if (radius > 0 && distance >= radius) return;
  // Measured from the true centre, not the lowered one: force 100 with radius 10 at distance 4
  // gives 60.
  const float strength = radius > 0 ? force * (1.0f - distance / radius) : force;
  // The direction comes from a centre lowered by the modifier, which lifts what it throws.
  const Vec3 from = center - Vec3(0, upwardsModifier, 0);
  // With the centre at the origin and a modifier of 2, a body at (2, 0, 0) gets (2, 2, 0), as much
  // up as sideways.
  Vec3 direction = at - from;
  direction = glm::length(direction) > 1e-5f ? direction / glm::length(direction) : Vec3(0, 1, 0);
  AddForce(direction * strength, mode);
}

void RigidBody::SetConstraints(int flags) {
  Set(constraints_, flags);
  // Marking the record alone would leave the locks to the next step.
  if (auto* world = PhysicsWorld::Current()) world->RefreshBody(*this);
}

void RigidBody::MarkChanged() {
  if (record_) record_->MarkDirty();
}

Vec3 RigidBody::Position() const {
  return record_ && record_->inWorld ? FromBt(record_->rigid->getWorldTransform().getOrigin())
                                     : GetTransform().Position();
}

Quat RigidBody::Rotation() const {
  if (!record_ || !record_->inWorld) return GetTransform().Rotation();
  const btQuaternion q = record_->rigid->getWorldTransform().getRotation();
  return {q.w(), q.x(), q.y(), q.z()};
}

void RigidBody::MovePosition(const Vec3& position) {
  if (!Finite(position, "position")) return;
  if (isKinematic_ && record_) {
    // The first move fills in the other half of the target from the current pose, so a position
    // alone keeps the rotation; a MoveRotation already pending is not overwritten.
    if (!record_->moveTarget) record_->targetRotation = Rotation();
    record_->moveTarget = true;
    record_->targetPosition = position;
    return;
  }
  GetTransform().SetPosition(position);
  WakeUp();
}

void RigidBody::MoveRotation(const Quat& rotation) {
  if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
      !std::isfinite(rotation.w)) {
    Finite(Vec3(NAN), "rotation");
    return;
  }
  if (isKinematic_ && record_) {
    if (!record_->moveTarget) record_->targetPosition = Position();
    record_->moveTarget = true;
    record_->targetRotation = glm::normalize(rotation);
    return;
  }
  GetTransform().SetRotation(rotation);
  WakeUp();
}

bool RigidBody::IsSleeping() const {
  return record_ && record_->inWorld && record_->rigid->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::Sleep() {
  if (!record_ || isKinematic_) return;
  record_->rigid->setLinearVelocity(btVector3(0, 0, 0));
  record_->rigid->setAngularVelocity(btVector3(0, 0, 0));
  record_->rigid->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
  // The forced form also wakes a kinematic body, which a plain activate() passes over.
  if (record_) record_->rigid->activate(true);
}

}  // namespace engine
