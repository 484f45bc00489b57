// Bodies and colliders into Bullet before a step (shapes, fields, poses moved
// by code), and bodies back onto their transforms after it.

#include <algorithm>
#include <string>

#include "engine/loop/Time.h"
#include "engine/physics/PhysicsShapes.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
// Per-step velocity factor 1 / (1 + drag * dt) expressed as Bullet's damping,
// which scales velocity by (1 - damping)^dt.
btScalar DampingFor(float drag, float dt) {
  // Written as !(drag > 0) so that NaN is caught along with zero and negative drag; infinite drag
  // also means no damping.
  if (!(drag > 0) || !std::isfinite(drag)) return 0;
  const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * dt);
  // Raising to 1 / dt undoes Bullet's power of dt. With drag 1 and dt 0.02, perStep is 0.9804 and
  // its 50th power 0.3715, so damping is 0.6285; Bullet's 0.3715^0.02 is 0.9804 again.
  return static_cast<btScalar>(std::clamp(1.0 - std::pow(perStep, 1.0 / dt), 0.0, 1.0));
}
}  // namespace

// Gives the body a new collision shape from its solid colliders and enters it into the world
// again. It runs from SyncBodies after SyncColliders, so the colliders' shapes are current by
// then. The body leaves the world first, because its old shape is about to be dropped.
void PhysicsWorld::Impl::RebuildBody(PhysicsBodyRecord& b) {
  btRigidBody& rb = *b.rigid;
  if (b.inWorld) world->removeRigidBody(&rb);
  b.inWorld = false;
  b.children.clear();
  b.direct = nullptr;
  b.compound.reset();
  const Transform& bt = b.body->GetTransform();
  const Vec3 bodyPos = bt.Position();
  const Quat bodyRot = bt.Rotation();
  const Quat invRot = glm::inverse(bodyRot);

  std::vector<PhysicsColliderRecord*> usable;
  for (PhysicsColliderRecord* c : b.solids) {
    Vec3 p;
    Quat q;
    ShapePose(*c, p, q);
    // The pose relative to the body is stored even for colliders skipped below, since SyncCollider
    // compares against it to tell whether a collider moved within its body.
    c->localPosition = invRot * (p - bodyPos);
    c->localRotation = glm::normalize(invRot * q);
    if (!c->shape) continue;
    if (c->params.kind == ColliderShapeParams::Kind::Mesh && !b.body->IsKinematic()) {
      Log::Warning("MeshCollider on \"" + c->collider->GetObject().name +
                   "\" is static only; it takes no part in the moving body \"" + b.body->GetObject().name + "\"");
      continue;
    }
    usable.push_back(c);
  }

  btCollisionShape* shape = nullptr;
  // One collider sitting exactly on the body can be used without a compound around it. The
  // rotation test takes the absolute value of w because q and -q are the same rotation, so w near
  // 1 or -1 both mean unrotated.
  const bool centred = usable.size() == 1 && glm::length(usable[0]->localPosition) < 1e-6f &&
                       std::abs(std::abs(usable[0]->localRotation.w) - 1.0f) < 1e-6f;
  if (centred) {
    b.direct = usable[0];
    shape = usable[0]->shape.get();
  } else {
    // The flag gives the compound a bounding tree over its children, used from nine pieces up.
    // With no usable collider the compound stays empty, and the body still moves but touches
    // nothing.
    b.compound = std::make_unique<btCompoundShape>(usable.size() > 8);
    for (PhysicsColliderRecord* c : usable) {
      b.compound->addChildShape(ToBt(c->localPosition, c->localRotation), c->shape.get());
      b.children.push_back(c);
    }
    shape = b.compound.get();
  }
  rb.setCollisionShape(shape);
  rb.setUserPointer(&b.owner);
  if (!usable.empty()) {
    // A Bullet body has one friction and one bounciness, so the first usable collider decides for
    // the whole body.
    rb.setFriction(usable[0]->collider->Friction());
    rb.setRestitution(usable[0]->collider->Bounciness());
  }
  b.shapeDirty = false;
  // Inertia and the continuous collision sizes depend on the shape, so ApplyFields has to redo
  // them all. It runs before addRigidBody, which would otherwise give the body the world's
  // gravity.
  b.fieldsDirty = true;
  ApplyFields(b);
  rb.setUserIndex(b.body->GetObject().Layer() & 31);  // before adding: the pair filter reads it at once
  b.layer = rb.getUserIndex();
  world->addRigidBody(&rb);
  b.inWorld = true;
}

// Copies the RigidBody fields that differ from the last applied values into Bullet, or all of them
// when fieldsDirty is set. The record keeps what was last applied, so an unchanged body costs a
// few comparisons. The shape must already be set, as inertia and swept sizes are taken from it.
void PhysicsWorld::Impl::ApplyFields(PhysicsBodyRecord& b) {
  RigidBody& body = *b.body;
  btRigidBody& rb = *b.rigid;
  const std::string& name = body.GetObject().name;
  const bool massChanged = !Same(body.Mass(), b.mass) || body.IsKinematic() != b.isKinematic;
  if (massChanged || b.fieldsDirty) {
    float mass = body.Mass();
    if (!body.IsKinematic() && !(mass > 0 && std::isfinite(mass))) {
      // Stays quiet when the fields are applied again with the same bad mass, for example after a
      // rebuild.
      if (massChanged || !b.massApplied)
        Log::Warning("RigidBody on \"" + name + "\" needs a positive mass (has " + std::to_string(mass) +
                     "); using 1");
      mass = 1;
    }
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (body.IsKinematic()) {
      rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      // Bullet takes mass 0 as infinite, so no force or contact pushes a kinematic body.
      rb.setMassProps(0, btVector3(0, 0, 0));
      rb.setActivationState(DISABLE_DEACTIVATION);
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
      rb.setCollisionFlags(flags);
      btVector3 inertia(0, 0, 0);
      rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
      if (!(inertia.length2() > 0) || !std::isfinite(inertia.length2())) {
        const float r2 = 0.25f;
        inertia.setValue(0.4f * mass * r2, 0.4f * mass * r2, 0.4f * mass * r2);
      }
      rb.setMassProps(mass, inertia);
      rb.updateInertiaTensor();
      // A plain setActivationState is ignored while a body is in DISABLE_DEACTIVATION, so a body
      // that was kinematic needs the forced call before it can sleep again.
      if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
      rb.activate(true);
    }
    rb.setUserIndex2(body.IsKinematic() ? kObjectOfBody : (kObjectOfBody | kObjectDynamic));
    // The raw value is kept, not the substitute 1, so that an unchanged bad mass doesn't count as
    // a change.
    b.mass = body.Mass();
    b.massApplied = true;
    b.isKinematic = body.IsKinematic();
  }
  if (b.fieldsDirty || !Same(body.Drag(), b.drag) || !Same(body.AngularDrag(), b.angularDrag)) {
    rb.setDamping(DampingFor(body.Drag(), Clocks::kFixedStep), DampingFor(body.AngularDrag(), Clocks::kFixedStep));
    b.drag = body.Drag();
    b.angularDrag = body.AngularDrag();
  }
  if (b.fieldsDirty || body.UseGravity() != b.useGravity || massChanged) {
    // With this flag Bullet leaves the body's gravity alone, so the value set here holds. A change
    // of mass or of the kinematic state comes through here too, as a body that was kinematic has
    // zero gravity stored.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(body.UseGravity() && !body.IsKinematic() ? world->getGravity() : btVector3(0, 0, 0));
    b.useGravity = body.UseGravity();
  }
  if (b.fieldsDirty || body.Constraints() != b.constraints) {
    ApplyConstraints(b);
    b.constraints = body.Constraints();
  }
  if (b.fieldsDirty || body.Continuous() != b.continuous) {
    if (body.Continuous()) {
      btVector3 lo, hi;
      rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 half = (hi - lo) * 0.5f;
      // The thinnest half extent sets the sizes. A unit box has 0.5, so sweeping starts once a
      // step moves it more than 0.25, with a sphere of radius 0.45 that fits inside. The 0.01
      // floor keeps a flat shape from getting a threshold of 0, which would switch sweeping off.
      const float smallest = std::max(0.01f, std::min({half.x(), half.y(), half.z()}));
      rb.setCcdMotionThreshold(smallest * 0.5f);
      rb.setCcdSweptSphereRadius(smallest * 0.9f);
    } else {
      rb.setCcdMotionThreshold(0);
      rb.setCcdSweptSphereRadius(0);
    }
    b.continuous = body.Continuous();
  }
  b.fieldsDirty = false;
}

// Turns the freeze bits into factors of 0 or 1 for the axes; kFreezePositionY alone gives the
// linear factor (1, 0, 1).
void PhysicsWorld::Impl::ApplyConstraints(PhysicsBodyRecord& b) {
  const int f = b.body->Constraints();
  btRigidBody& rb = *b.rigid;
  const btVector3 linear(f & kFreezePositionX ? 0.f : 1.f, f & kFreezePositionY ? 0.f : 1.f,
                         f & kFreezePositionZ ? 0.f : 1.f);
  const btVector3 angular(f & kFreezeRotationX ? 0.f : 1.f, f & kFreezeRotationY ? 0.f : 1.f,
                          f & kFreezeRotationZ ? 0.f : 1.f);
  rb.setLinearFactor(linear);
  rb.setAngularFactor(angular);
  // The factors hold back later forces and impulses but not motion the body already has, so
  // velocity along a locked axis is cleared here.
  rb.setLinearVelocity(rb.getLinearVelocity() * linear);
  rb.setAngularVelocity(rb.getAngularVelocity() * angular);
  rb.activate(true);
}

void PhysicsWorld::Impl::MovePiece(btCollisionObject& o, const btTransform& pose) {
  o.setWorldTransform(pose);
  // The world doesn't refresh bounds of static pieces by itself, so a moved piece would be tested
  // at its old place without this. The revision below is read after setWorldTransform, which
  // raises it.
  world->updateSingleAabb(&o);
  o.setUserIndex3(o.getUpdateRevisionInternal());  // the step hands these bounds on as they are
}

// Brings changed colliders up to date: all of them after a body was added or removed, since the
// owner of any may differ, otherwise those in the queue.
void PhysicsWorld::Impl::SyncColliders() {
  walking.clear();
  if (topologyDirty) {
    for (auto& c : colliders) walking.push_back(c.get());
  } else {
    // The swap leaves the queue empty and lets the two vectors reuse their memory. Sorting by id
    // makes the order independent of the order in which changes came in.
    walking.swap(dirtyColliders);
    std::sort(walking.begin(), walking.end(),
              [](const PhysicsColliderRecord* a, const PhysicsColliderRecord* b) { return a->id < b->id; });
  }
  dirtyColliders.clear();
  for (PhysicsColliderRecord* c : walking) c->queued = false;
  for (PhysicsColliderRecord* c : walking) SyncCollider(*c);
  // Cleared after the loop because SyncCollider reads it to look for owners again.
  topologyDirty = false;
}

// Works in order: find the owning body, rebuild the shape if its inputs changed, pass on the
// surface values, then update the pose. A trigger or a collider without a body has its own Bullet
// object, handled here; a solid on a body marks that body shapeDirty and leaves the work to
// RebuildBody.
void PhysicsWorld::Impl::SyncCollider(PhysicsColliderRecord& c) {
  Collider& col = *c.collider;
  const Transform& t = col.GetTransform();
  const uint64_t version = t.Version();
  const bool moved = version != c.version;
  if (c.ownerStale || topologyDirty || !c.built || col.IsTrigger() != c.trigger) {
    c.ownerStale = false;
    PhysicsBodyRecord* owner = OwnerOf(col);
    if (owner != c.body || col.IsTrigger() != c.trigger || !c.built) Place(c, owner, col.IsTrigger());
  }
  const ColliderShapeParams params = col.ShapeParams();
  // The scale can only change with the transform's version; skip the walk up the tree otherwise.
  const Vec3 scale = moved || !c.built ? glm::abs(t.LossyScale()) : c.scale;
  bool rebuilt = false;
  if (!c.built || params != c.params || scale != c.scale || col.Center() != c.center) {
    // The Bullet objects hold plain pointers to the old shape, so they leave the world before
    // c.shape is replaced. TakeOut also marks the body for rebuilding.
    RemoveOwnObject(c);
    if (c.body && !c.trigger) TakeOut(*c.body);
    c.params = params;
    c.scale = scale;
    c.center = col.Center();
    c.mesh = col.Mesh();
    c.shape = BuildShape(col, params, scale, c.mesh);
    c.built = true;
    // A real layer is 0 to 31, so -1 never matches below and the object is entered again with its
    // new shape.
    c.layer = -1;
    rebuilt = true;
  }
  if (col.Friction() != c.friction || col.Bounciness() != c.bounciness) {
    c.friction = col.Friction();
    c.bounciness = col.Bounciness();
    if (c.object) {
      c.object->setFriction(c.friction);
      c.object->setRestitution(c.bounciness);
    }
    // The body's friction and bounciness are read from its colliders in RebuildBody, so a change
    // has to go through a rebuild.
    if (c.body && !c.trigger) c.body->shapeDirty = true;
  }
  if (!c.body || c.trigger) {
    const int layer = col.GetObject().Layer() & 31;
    if (layer != c.layer) {
      RemoveOwnObject(c);
      AddOwnObject(c);
      // Recorded even when AddOwnObject added nothing for want of a shape, so the attempt isn't
      // repeated until something changes.
      c.layer = layer;
    } else if (c.inWorld && (moved || rebuilt)) {
      Vec3 p;
      Quat q;
      ShapePose(c, p, q);
      // A non-finite pose is skipped and the piece stays where it was.
      if (IsFinite(p) && IsFinite(q)) MovePiece(*c.object, ToBt(p, q));
    }
  } else if (moved && !c.body->shapeDirty) {
    // Moving along with the body leaves the local pose the same and needs no rebuild; a shift
    // inside the body does. The small tolerances absorb rounding, and the absolute dot product
    // treats q and -q as equal.
    Vec3 p;
    Quat q;
    ShapePose(c, p, q);
    const Transform& bt = c.body->body->GetTransform();
    const Quat inv = glm::inverse(bt.Rotation());
    const Vec3 lp = inv * (p - bt.Position());
    const Quat lq = glm::normalize(inv * q);
    if (glm::length(lp - c.localPosition) > 1e-5f || std::abs(glm::dot(lq, c.localRotation)) < 1 - 1e-6f)
      c.body->shapeDirty = true;
  }
  c.version = version;
}

// Takes shape, field, layer and pose changes of the bodies into Bullet. Without stepping, move
// targets are left waiting for the next real step.
void PhysicsWorld::Impl::SyncBodies(float dt, bool stepping) {
  for (auto& bp : bodies) {
    PhysicsBodyRecord& b = *bp;
    RigidBody& body = *b.body;
    Transform& t = body.GetTransform();
    if (!b.changed && !b.fieldsDirty && !b.shapeDirty) {
      if (stepping) StepKinematic(b, dt);
      continue;
    }
    b.changed = false;
    if (b.shapeDirty) {
      RebuildBody(b);
    } else {
      if (b.fieldsDirty || !Same(body.Mass(), b.mass) || !Same(body.Drag(), b.drag) ||
          !Same(body.AngularDrag(), b.angularDrag) ||
          body.UseGravity() != b.useGravity || body.IsKinematic() != b.isKinematic ||
          body.Constraints() != b.constraints || body.Continuous() != b.continuous)
        ApplyFields(b);
      // Bullet filters pairs when an object enters the world, so a new layer takes effect by
      // removing the body and adding it again.
      if ((body.GetObject().Layer() & 31) != b.layer) {
        if (b.inWorld) world->removeRigidBody(b.rigid.get());
        b.rigid->setUserIndex(body.GetObject().Layer() & 31);
        b.layer = b.rigid->getUserIndex();
        world->addRigidBody(b.rigid.get());
        b.inWorld = true;
      }
    }
    btRigidBody& rb = *b.rigid;
    // A differing version means code moved the transform since PullBodies last wrote it, so the
    // body jumps there.
    if (t.Version() != b.version) {
      const Vec3 p = t.Position();
      const Quat q = t.Rotation();
      if (IsFinite(p) && IsFinite(q)) {
        rb.setWorldTransform(ToBt(p, q));
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        rb.activate(true);
        b.goodPosition = p;
        b.goodRotation = q;
      } else {
        Log::Warning("\"" + body.GetObject().name + "\" was moved to a non-finite pose; the body stays put");
      }
      // Noted for a refused pose too, so the warning comes once per move.
      b.version = t.Version();
    }
    if (stepping) StepKinematic(b, dt);
  }
}

// Uses up a pending move target, which is dropped if the body isn't kinematic. The velocity is
// what covers the gap in one step: 0.1 m with dt 0.02 gives 5 m/s. Without a target the velocity
// goes back to zero.
void PhysicsWorld::Impl::StepKinematic(PhysicsBodyRecord& b, float dt) {
  btRigidBody& rb = *b.rigid;
  b.movedByTarget = false;
  if (b.moveTarget) {
    b.moveTarget = false;
    if (b.body->IsKinematic()) {
      const btTransform from = rb.getWorldTransform();
      const btTransform to = ToBt(b.targetPosition, b.targetRotation);
      btVector3 linear, angular;
      btTransformUtil::calculateVelocity(from, to, dt, linear, angular);
      rb.setLinearVelocity(linear);
      rb.setAngularVelocity(angular);
      rb.setWorldTransform(to);
      rb.setInterpolationWorldTransform(to);
      b.movedByTarget = true;
    }
  } else if (b.body->IsKinematic()) {
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  }
}

// Writes simulated poses to the transforms after the step. Sleeping bodies and kinematic ones that
// had no target are skipped, as the step didn't move them.
void PhysicsWorld::Impl::PullBodies() {
  for (auto& bp : bodies) {
    PhysicsBodyRecord& b = *bp;
    if (!b.inWorld) continue;
    const btRigidBody& rb = *b.rigid;
    if (b.body->IsKinematic() ? !b.movedByTarget : !rb.isActive()) continue;
    Vec3 p = FromBt(rb.getWorldTransform().getOrigin());
    Quat q = FromBt(rb.getWorldTransform().getRotation());
    if (!IsFinite(p) || !IsFinite(q)) {
      Log::Warning("The body \"" + b.body->GetObject().name + "\" went non-finite; put back where it last was");
      p = b.goodPosition;
      q = b.goodRotation;
      b.rigid->setWorldTransform(ToBt(p, q));
      b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
      // The velocity goes too, since a non-finite one would spoil the restored pose in the next
      // step.
      b.rigid->setLinearVelocity(btVector3(0, 0, 0));
      b.rigid->setAngularVelocity(btVector3(0, 0, 0));
    }
    b.goodPosition = p;
    b.goodRotation = q;
    Transform& t = b.body->GetTransform();
    // The move queues every collider under the body; those that move with it
    // were carried by the step and are brought up to date here, so only the
    // others (a nested body's, say) stay queued for the next sync.
    const size_t queuedBefore = dirtyColliders.size();
    t.SetPositionAndRotation(p, q);
    // Takes over the version this write produced, so that SyncBodies doesn't mistake it for a move
    // by code.
    b.version = t.Version();
    const auto carried = std::remove_if(dirtyColliders.begin() + static_cast<std::ptrdiff_t>(queuedBefore),
                                        dirtyColliders.end(), [&b](PhysicsColliderRecord* c) {
                                          if (c->body != &b) return false;
                                          c->queued = false;
                                          return true;
                                        });
    dirtyColliders.erase(carried, dirtyColliders.end());
    for (PhysicsColliderRecord* c : b.solids) c->version = c->collider->GetTransform().Version();
    for (PhysicsColliderRecord* c : b.triggers) {
      // Triggers are separate static objects that the step doesn't carry along with the body, so
      // they are moved by hand.
      if (c->inWorld) {
        Vec3 cp;
        Quat cq;
        ShapePose(*c, cp, cq);
        MovePiece(*c->object, ToBt(cp, cq));
      }
      c->version = c->collider->GetTransform().Version();
    }
  }
}

}  // namespace engine
