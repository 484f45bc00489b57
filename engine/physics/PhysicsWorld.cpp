/*
 * Owns the Bullet world and the records that tie colliders and rigid bodies to it. Adding,
 * removing or changing something mostly sets flags; the sync passes then bring Bullet up to date,
 * colliders before bodies, because a collider can mark its body for rebuilding. A fixed step
 * syncs, simulates, pulls poses back, then gathers pairs and delivers events. Between steps
 * SyncIfStructureChanged does the sync part alone. The records are shared by raw pointer between
 * components, transforms, queues and Bullet, so removal has to clear these links before a record
 * is freed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>

#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/physics/PhysicsShapes.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

PhysicsColliderRecord::PhysicsColliderRecord() = default;
// The transform holds a pointer to this record as its watcher, which must go before the record
// does; the same holds for bodies below.
PhysicsColliderRecord::~PhysicsColliderRecord() {
  if (Transform* t = Watched()) t->RemoveWatcher(*this);
}
PhysicsBodyRecord::PhysicsBodyRecord() = default;
PhysicsBodyRecord::~PhysicsBodyRecord() {
  if (Transform* t = Watched()) t->RemoveWatcher(*this);
}

namespace {
// Two touching surfaces bounce as much as the bouncier one.
btScalar CombineBounciness(const btCollisionObject* a, const btCollisionObject* b) {
  return std::max(a->getRestitution(), b->getRestitution());
}
}  // namespace

PhysicsWorld::Impl::Impl() {
  dispatcher = std::make_unique<btCollisionDispatcher>(&configuration);
  // Bullet looks up the algorithm by the ordered pair of shape types, so both orders are
  // registered.
  dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &ballInBox);
  dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxAroundBall);
  dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, &ballOnMesh);
  dispatcher->registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &meshUnderBall);
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), &configuration);
  world->setGravity(btVector3(0, -9.81f, 0));
  // Static pieces change their bounds only when moved by code; those are updated one by one.
  world->setForceUpdateAllAabbs(false);
  matrix.fill(0xffffffffu);
  // The filter points at the live matrix, so SetLayerCollision needs no second call to pass its
  // edits on.
  filter.matrix = &matrix;
  world->getPairCache()->setOverlapFilterCallback(&filter);
  // This is a global of Bullet, shared by all its worlds in the process.
  gCalculateCombinedRestitutionCallback = &CombineBounciness;
  pairs.reserve(256);
  previousKeys.reserve(256);
  currentKeys.reserve(256);
  events.reserve(64);
  contacts.reserve(256);
  rays.reserve(kRememberedRays);
  collision.contacts.reserve(16);
}

// Takes everything out while the world still exists, and clears the components' record_ pointers
// because they may outlive the records.
PhysicsWorld::Impl::~Impl() {
  for (auto& c : colliders) Detach(*c);
  for (auto& b : bodies) {
    if (b->inWorld) world->removeRigidBody(b->rigid.get());
    b->body->record_ = nullptr;
  }
  for (auto& c : colliders) c->collider->record_ = nullptr;
}

// Finds the nearest active body, starting at the collider's own object and going up the parents. A
// disabled body is passed over and the search goes on above it; null means the collider stands on
// its own.
PhysicsBodyRecord* PhysicsWorld::Impl::OwnerOf(const Collider& c) const {
  for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
    if (auto* rb = t->GetObject().GetComponent<RigidBody>())
      if (rb->record_ && rb->IsActiveAndEnabled()) return rb->record_;
  return nullptr;
}

void PhysicsWorld::Impl::RemoveOwnObject(PhysicsColliderRecord& c) {
  if (c.inWorld) world->removeCollisionObject(c.object.get());
  c.inWorld = false;
}

// Removes the body from the world but keeps its record. Marking it shapeDirty is what gets it back
// in, through RebuildBody at the next sync.
void PhysicsWorld::Impl::TakeOut(PhysicsBodyRecord& b) {
  if (b.inWorld) world->removeRigidBody(b.rigid.get());
  b.inWorld = false;
  b.shapeDirty = true;
  structureDirty = true;
}

void PhysicsWorld::Impl::Detach(PhysicsColliderRecord& c) {
  RemoveOwnObject(c);
  if (PhysicsBodyRecord* b = c.body) {
    // Only a solid is part of the body's shape, so losing a trigger leaves the body in the world.
    if (std::find(b->solids.begin(), b->solids.end(), &c) != b->solids.end()) TakeOut(*b);
    std::erase(b->solids, &c);
    std::erase(b->triggers, &c);
  }
  c.body = nullptr;
}

// Moves the collider to a new owner, or to none. A solid pulls its new body out to be rebuilt with
// it, while a trigger is just listed there and keeps its own object.
void PhysicsWorld::Impl::Place(PhysicsColliderRecord& c, PhysicsBodyRecord* body, bool trigger) {
  Detach(c);
  c.body = body;
  c.trigger = trigger;
  c.owner = {body, &c};
  if (body && !trigger) {
    TakeOut(*body);
    body->solids.push_back(&c);
    body->shapeDirty = true;
  } else if (body) {
    body->triggers.push_back(&c);
  }
  c.layer = -1;  // own object gets (re)added by the sync
}

void PhysicsWorld::Impl::AddOwnObject(PhysicsColliderRecord& c) {
  if (!c.shape) return;
  if (!c.object) c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object;
  o.setCollisionShape(c.shape.get());
  o.setUserPointer(&c.owner);
  o.setUserIndex(c.collider->GetObject().Layer() & 31);
  o.setUserIndex2((c.trigger ? kObjectTrigger : 0) | (c.body ? kObjectOfBody : 0));
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  o.setFriction(c.friction);
  o.setRestitution(c.bounciness);
  Vec3 p;
  Quat q;
  ShapePose(c, p, q);
  // The pose, layer and flags are set before adding, since Bullet computes the bounds and filters
  // pairs from them on entry.
  o.setWorldTransform(ToBt(p, q));
  world->addCollisionObject(&o);
  c.inWorld = true;
}

void PhysicsWorld::Impl::Step(float dt) {
  ForgetRays();
  SyncColliders();
  SyncBodies(dt, true);
  // With 0 substeps Bullet makes a single step of exactly dt and keeps no leftover time.
  world->stepSimulation(dt, 0, dt);
  PullBodies();
  GatherPairs();
  DeliverEvents();
}

void PhysicsWorld::Impl::SyncIfStructureChanged() {
  if (!structureDirty) return;
  structureDirty = false;
  ForgetRays();
  SyncColliders();
  // The step length goes unused here, as stepping is false and no kinematic move is made.
  SyncBodies(Clocks::kFixedStep, false);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() { impl_.reset(); }

PhysicsWorld* PhysicsWorld::Current() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetService<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::OnFixedStep(float dt) {
  impl_->structureDirty = false;
  impl_->Step(dt);
}

Vec3 PhysicsWorld::Gravity() const { return FromBt(impl_->world->getGravity()); }

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  if (!IsFinite(gravity)) {
    Log::Warning("Gravity must be finite; kept as it was");
    return;
  }
  impl_->world->setGravity(ToBt(gravity));
  // Bodies carry their own copy of gravity, so it has to be applied again; that also wakes
  // sleeping dynamic bodies.
  for (auto& b : impl_->bodies) b->fieldsDirty = true;
}

uint32_t PhysicsWorld::CollisionMask(int layer) const {
  return layer >= 0 && layer < Layers::kCount ? impl_->matrix[static_cast<size_t>(layer)] : 0;
}

// Sets both directions to keep the matrix symmetric: for layers 2 and 3, bit 3 (value 8) in row 2
// and bit 2 (value 4) in row 3. Layers out of range are ignored.
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= Layers::kCount || b >= Layers::kCount) return;
  auto set = [&](int x, int y) {
    auto& row = impl_->matrix[static_cast<size_t>(x)];
    row = collide ? row | (1u << y) : row & ~(1u << y);
  };
  set(a, b);
  set(b, a);
  // Existing pairs were filtered with the old matrix: enter everything again.
  for (auto& c : impl_->colliders) c->layer = -1, c->MarkDirty();
  // No layer equals -1, so the next sync sees a difference and adds the body again.
  for (auto& body : impl_->bodies) body->layer = -1, body->changed = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::AddCollider(Collider& collider) {
  if (collider.record_) return;
  auto rec = std::make_unique<PhysicsColliderRecord>();
  rec->collider = &collider;
  // Ids rise in the order of adding, which gives SyncColliders its sorting order.
  rec->id = impl_->nextId++;
  rec->owner.collider = rec.get();
  rec->dirtyQueue = &impl_->dirtyColliders;
  collider.GetTransform().AddWatcher(*rec);
  // Only the new collider needs placing: no other collider's body changes.
  rec->MarkDirty();
  collider.record_ = rec.get();
  impl_->colliders.push_back(std::move(rec));
  impl_->structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  PhysicsColliderRecord* rec = collider.record_;
  if (!rec) return;
  impl_->Detach(*rec);
  // The queue holds raw pointers, so the record must leave it before being freed below.
  if (rec->queued) std::erase(impl_->dirtyColliders, rec);
  collider.record_ = nullptr;
  std::erase_if(impl_->colliders, [rec](const auto& p) { return p.get() == rec; });
  impl_->structureDirty = true;
}

void PhysicsWorld::AddBody(RigidBody& body) {
  if (body.record_) return;
  auto rec = std::make_unique<PhysicsBodyRecord>();
  rec->body = &body;
  rec->owner.body = rec.get();
  // Bullet needs a shape from the start; this empty one serves until RebuildBody sets the real
  // one.
  rec->empty = std::make_unique<btCompoundShape>(false);
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rec->empty.get());
  rec->rigid = std::make_unique<btRigidBody>(info);
  rec->rigid->setUserPointer(&rec->owner);
  const Transform& t = body.GetTransform();
  rec->goodPosition = t.Position();
  rec->goodRotation = t.Rotation();
  rec->rigid->setWorldTransform(ToBt(rec->goodPosition, rec->goodRotation));
  rec->rigid->setLinearVelocity(ToBt(body.velocity_));
  rec->rigid->setAngularVelocity(ToBt(body.angularVelocity_));
  rec->version = t.Version();
  body.GetTransform().AddWatcher(*rec);
  body.record_ = rec.get();
  impl_->bodies.push_back(std::move(rec));
  // The new body may take over colliders that belonged to a body higher up or to none, so all
  // owners are looked up again.
  impl_->topologyDirty = impl_->structureDirty = true;
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
  PhysicsBodyRecord* rec = body.record_;
  if (!rec) return;
  // Velocities are saved on the component, and AddBody hands them back to Bullet if it is added
  // again.
  body.velocity_ = FromBt(rec->rigid->getLinearVelocity());
  body.angularVelocity_ = FromBt(rec->rigid->getAngularVelocity());
  if (rec->inWorld) impl_->world->removeRigidBody(rec->rigid.get());
  // Clearing built makes the next sync find a new owner and build the shape again. This comes
  // before the record is freed, so no collider is left pointing at it.
  for (PhysicsColliderRecord* c : rec->solids) c->body = nullptr, c->built = false;
  for (PhysicsColliderRecord* c : rec->triggers) impl_->RemoveOwnObject(*c), c->body = nullptr, c->built = false;
  body.record_ = nullptr;
  std::erase_if(impl_->bodies, [rec](const auto& p) { return p.get() == rec; });
  impl_->topologyDirty = impl_->structureDirty = true;
}

// Applies changed fields at once. When a rebuild is pending it does nothing, because RebuildBody
// applies them with the new shape.
void PhysicsWorld::RefreshBody(RigidBody& body) {
  if (PhysicsBodyRecord* rec = body.record_)
    if (!rec->shapeDirty) impl_->ApplyFields(*rec);
}

}  // namespace engine
