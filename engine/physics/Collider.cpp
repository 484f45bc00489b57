/*
 * Keeps the current PhysicsWorld in step with a collider's life: enabling adds it, disabling or
 * destruction removes it, and changes mark its record dirty.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

Collider::~Collider() {
  if (record_)
    if (auto* world = PhysicsWorld::Current()) world->RemoveCollider(*this);
}

void Collider::OnEnable() {
  if (auto* world = PhysicsWorld::Current()) world->AddCollider(*this);
}

void Collider::OnDisable() {
  if (auto* world = PhysicsWorld::Current()) world->RemoveCollider(*this);
}

void Collider::MarkChanged() {
  // Without a record the new value just stays in its field.
  if (record_) record_->MarkDirty();
}

RigidBody* Collider::AttachedRigidBody() const {
  return record_ && record_->body ? record_->body->body : nullptr;
}

}  // namespace engine
