#pragma once
// The physics world's bookkeeping behind each collider and body. Internal to
// the physics module: Bullet types are only forward-declared here, the sources
// that touch them include Bullet themselves.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/mesh/MeshData.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"

class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace engine {

class RigidBody;
struct PhysicsBodyRecord;
struct PhysicsColliderRecord;

/// What a Bullet collision object's user pointer leads to: a body (whose
/// colliders are told apart by compound child index) or a single collider.
struct PhysicsOwner {
  PhysicsBodyRecord* body = nullptr;
  PhysicsColliderRecord* collider = nullptr;
};

/// Kinds of collision objects, kept in the object's second user index so that
/// the pair filter needs no lookups.
enum PhysicsObjectFlags : int { kObjectDynamic = 1, kObjectOfBody = 2, kObjectTrigger = 4 };

/// A collider's proxy in the world, made when the collider is enabled and gone
/// when it is disabled. It watches the collider's transform; a move, a layer
/// change or a setter queues it, and the step looks only at queued proxies.
struct PhysicsColliderRecord final : TransformWatcher {
  PhysicsColliderRecord();
  ~PhysicsColliderRecord();

  void OnObjectChanged() override { MarkDirty(); }
  // Only a new parent (or a body coming or going) can change which body a collider moves with.
  void OnReparented() override {
    ownerStale = true;
    MarkDirty();
  }
  void MarkDirty() {
    if (queued || !dirtyQueue) return;
    queued = true;
    dirtyQueue->push_back(this);
  }

  Collider* collider = nullptr;
  std::vector<PhysicsColliderRecord*>* dirtyQueue = nullptr;  // the world's
  bool queued = false;
  bool ownerStale = true;              // look for its body again at the next sync
  uint32_t id = 0;                     // stable pair key part, in creation order
  PhysicsBodyRecord* body = nullptr;   // the body it moves with, or nullptr when static
  bool trigger = false;                // as placed
  bool built = false;                  // shape built from `params`
  ColliderShapeParams params;
  Vec3 scale{1};
  Vec3 center{0};
  float friction = -1, bounciness = -1;
  int layer = -1;
  uint64_t version = ~0ull;            // transform version last seen
  Vec3 localPosition{0};               // pose in the body's frame, as last built
  Quat localRotation{1, 0, 0, 0};

  MeshHandle mesh;                          // keeps a mesh shape's triangles alive
  std::shared_ptr<btCollisionShape> shape;  // nullptr: nothing valid to collide with; mesh shapes are shared
  std::unique_ptr<btCollisionObject> object;  // own object: static colliders and triggers
  bool inWorld = false;
  PhysicsOwner owner;
};

/// A body's proxy in the world, made when the body is enabled. A move of its
/// transform, a layer change or a setter marks it changed; the step syncs only
/// changed bodies into Bullet.
struct PhysicsBodyRecord final : TransformWatcher {
  PhysicsBodyRecord();
  ~PhysicsBodyRecord();

  void OnObjectChanged() override { MarkDirty(); }
  void MarkDirty() { changed = true; }

  RigidBody* body = nullptr;
  bool changed = true;
  std::unique_ptr<btRigidBody> rigid;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> empty;
  std::vector<PhysicsColliderRecord*> solids;    // colliders that make up its shape
  std::vector<PhysicsColliderRecord*> triggers;  // triggers carried along
  std::vector<PhysicsColliderRecord*> children;  // compound child index -> collider
  PhysicsColliderRecord* direct = nullptr;       // the one collider when no compound is needed
  bool inWorld = false;
  bool shapeDirty = true;
  bool fieldsDirty = true;
  uint64_t version = ~0ull;
  int layer = -1;

  // fields as applied
  float mass = 0, drag = -1, angularDrag = -1;
  bool massApplied = false;
  bool useGravity = true, isKinematic = false, continuous = false;
  int constraints = -1;

  bool moveTarget = false;  // kinematic MovePosition/MoveRotation pending
  Vec3 targetPosition{0};
  Quat targetRotation{1, 0, 0, 0};
  bool movedByTarget = false;
  Vec3 goodPosition{0};
  Quat goodRotation{1, 0, 0, 0};
  PhysicsOwner owner;
};

}  // namespace engine
