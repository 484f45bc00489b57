#pragma once
// Plain values the physics module hands to game code: force modes, axis locks,
// contact points, collisions and ray hits.

#include <cstddef>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Collider;
class RigidBody;
class Transform;

/// How AddForce reads its vector.
enum class ForceMode {
  Force,          // newtons, spread over the next physics step (mass matters)
  Impulse,        // newton-seconds, applied at once (mass matters)
  Acceleration,   // m/s², spread over the next step (mass ignored)
  VelocityChange  // m/s, applied at once (mass ignored)
};

/// Axis locks for RigidBody::SetConstraints; combine with |.
enum RigidBodyConstraints : int {
  kFreezeNone = 0,
  kFreezePositionX = 2,
  kFreezePositionY = 4,
  kFreezePositionZ = 8,
  kFreezePosition = 14,
  kFreezeRotationX = 16,
  kFreezeRotationY = 32,
  kFreezeRotationZ = 64,
  kFreezeRotation = 112,
  kFreezeAll = 126,
};

/// One point where two colliders touch, in world space.
struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};         // points from the other collider towards the receiver
  float separation = 0;   // negative while the two overlap
};

/// What OnCollisionEnter receives. Valid only during the call.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Transform* transform = nullptr;  // the other body's transform, or the other collider's when static
  RigidBody* rigidbody = nullptr;  // the other body, or nullptr
  std::vector<ContactPoint> contacts;

  const ContactPoint& GetContact(size_t i) const { return contacts[i]; }
  size_t ContactCount() const { return contacts.size(); }
};

/// What a ray cast found.
struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
};

}  // namespace engine
