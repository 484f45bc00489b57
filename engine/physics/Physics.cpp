/*
 * Forwards each static call to the current PhysicsWorld, looked up anew every time. Without a
 * world, queries give fixed answers (no hit, gravity of 0, -9.81, 0, nothing ignored) and setters
 * do nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"

namespace engine {

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      RaycastHit* hit) {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world && world->Raycast(origin, direction, maxDistance, mask, hit);
}

Vec3 Physics::Gravity() {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->Gravity() : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vec3& gravity) {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->SetLayerCollision(a, b, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* world = PhysicsWorld::Current();
  // The range test must precede the shift, whose count has to be in range; a set bit means
  // colliding.
  return world && b >= 0 && b < Layers::kCount && !((world->CollisionMask(a) >> b) & 1u);
}

}  // namespace engine
