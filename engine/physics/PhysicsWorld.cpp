#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsShapes.h"
#include "engine/physics/RigidBody.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

PhysicsColliderRecord::PhysicsColliderRecord() = default;
PhysicsColliderRecord::~PhysicsColliderRecord() = default;
PhysicsBodyRecord::PhysicsBodyRecord() = default;
PhysicsBodyRecord::~PhysicsBodyRecord() = default;

namespace {

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// Bit-equal, so that a NaN set by code counts as unchanged after its warning.
bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Two touching surfaces bounce as much as the bouncier one.
btScalar CombineBounciness(const btCollisionObject* a, const btCollisionObject* b) {
  return std::max(a->getRestitution(), b->getRestitution());
}

// The world's pair filter: layers by the collision matrix, and only pairs that
// can matter (something dynamic, or a trigger meeting a body). Static pieces
// never test against each other, and a body never against its own triggers.
struct PairFilter final : btOverlapFilterCallback {
  const std::array<uint32_t, Layers::kCount>* matrix = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const int both = a->getUserIndex2() | b->getUserIndex2();
    if (!(both & kObjectDynamic) && !((both & kObjectTrigger) && (both & kObjectOfBody))) return false;
    const auto* oa = static_cast<const PhysicsOwner*>(a->getUserPointer());
    const auto* ob = static_cast<const PhysicsOwner*>(b->getUserPointer());
    if (oa->body && oa->body == ob->body) return false;
    return ((*matrix)[static_cast<size_t>(a->getUserIndex())] >> b->getUserIndex()) & 1u;
  }
};

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, uint32_t m) : ClosestRayResultCallback(from, to), mask(m) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    return (mask >> o->getUserIndex()) & 1u;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  uint32_t mask;
  int child = -1;
};

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Per-step velocity factor 1 / (1 + drag * dt) expressed as Bullet's damping,
// which scales velocity by (1 - damping)^dt.
btScalar DampingFor(float drag, float dt) {
  if (!(drag > 0) || !std::isfinite(drag)) return 0;
  const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * dt);
  return static_cast<btScalar>(std::clamp(1.0 - std::pow(perStep, 1.0 / dt), 0.0, 1.0));
}

// Where a collider's shape sits in the world: its object's pose moved by the scaled centre.
void ShapePose(const PhysicsColliderRecord& c, Vec3& position, Quat& rotation) {
  const Transform& t = c.collider->GetTransform();
  rotation = t.Rotation();
  position = t.Position() + rotation * (c.collider->center * t.LossyScale());
}

}  // namespace

struct PhysicsWorld::Impl {
  Impl() {
    dispatcher = std::make_unique<btCollisionDispatcher>(&configuration);
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), &configuration);
    world->setGravity(btVector3(0, -9.81f, 0));
    // Static pieces change their bounds only when moved by code; those are updated one by one.
    world->setForceUpdateAllAabbs(false);
    matrix.fill(0xffffffffu);
    filter.matrix = &matrix;
    world->getPairCache()->setOverlapFilterCallback(&filter);
    gCalculateCombinedRestitutionCallback = &CombineBounciness;
    pairs.reserve(256);
    previousKeys.reserve(256);
    currentKeys.reserve(256);
    events.reserve(64);
    contacts.reserve(256);
    collision.contacts.reserve(16);
  }

  ~Impl() {
    for (auto& c : colliders) Detach(*c);
    for (auto& b : bodies) {
      if (b->inWorld) world->removeRigidBody(b->rigid.get());
      b->body->record_ = nullptr;
    }
    for (auto& c : colliders) c->collider->record_ = nullptr;
  }

  // --- structure -------------------------------------------------------------

  PhysicsBodyRecord* OwnerOf(const Collider& c) const {
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
      if (auto* rb = t->GetObject().GetComponent<RigidBody>())
        if (rb->record_ && rb->IsActiveAndEnabled()) return rb->record_;
    return nullptr;
  }

  void RemoveOwnObject(PhysicsColliderRecord& c) {
    if (c.inWorld) world->removeCollisionObject(c.object.get());
    c.inWorld = false;
  }

  // A body whose colliders change leaves the world until its shape is rebuilt,
  // so that no Bullet structure sees a shape on its way out.
  void TakeOut(PhysicsBodyRecord& b) {
    if (b.inWorld) world->removeRigidBody(b.rigid.get());
    b.inWorld = false;
    b.shapeDirty = true;
    structureDirty = true;
  }

  // Takes a collider out of its body or out of the world.
  void Detach(PhysicsColliderRecord& c) {
    RemoveOwnObject(c);
    if (PhysicsBodyRecord* b = c.body) {
      if (std::find(b->solids.begin(), b->solids.end(), &c) != b->solids.end()) TakeOut(*b);
      std::erase(b->solids, &c);
      std::erase(b->triggers, &c);
    }
    c.body = nullptr;
  }

  void Place(PhysicsColliderRecord& c, PhysicsBodyRecord* body, bool trigger) {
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

  void AddOwnObject(PhysicsColliderRecord& c) {
    if (!c.shape) return;
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    o.setUserPointer(&c.owner);
    o.setUserIndex(c.collider->GetObject().layer & 31);
    o.setUserIndex2((c.trigger ? kObjectTrigger : 0) | (c.body ? kObjectOfBody : 0));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(c.friction);
    o.setRestitution(c.bounciness);
    Vec3 p;
    Quat q;
    ShapePose(c, p, q);
    o.setWorldTransform(ToBt(p, q));
    world->addCollisionObject(&o);
    c.inWorld = true;
  }

  // Rebuilds the body's Bullet shape from its colliders and re-enters it in the
  // world, which also drops stale contact pairs.
  void RebuildBody(PhysicsBodyRecord& b) {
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
      c->localPosition = invRot * (p - bodyPos);
      c->localRotation = glm::normalize(invRot * q);
      if (!c->shape) continue;
      if (c->params.kind == ColliderShapeParams::Kind::Mesh && !b.body->isKinematic) {
        Log::Warning("MeshCollider on \"" + c->collider->GetObject().name +
                     "\" is static only; it takes no part in the moving body \"" + b.body->GetObject().name + "\"");
        continue;
      }
      usable.push_back(c);
    }

    btCollisionShape* shape = nullptr;
    const bool centred = usable.size() == 1 && glm::length(usable[0]->localPosition) < 1e-6f &&
                         std::abs(std::abs(usable[0]->localRotation.w) - 1.0f) < 1e-6f;
    if (centred) {
      b.direct = usable[0];
      shape = usable[0]->shape.get();
    } else {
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
      rb.setFriction(usable[0]->collider->friction);
      rb.setRestitution(usable[0]->collider->bounciness);
    }
    b.shapeDirty = false;
    b.fieldsDirty = true;
    ApplyFields(b);
    rb.setUserIndex(b.body->GetObject().layer & 31);  // before adding: the pair filter reads it at once
    b.layer = rb.getUserIndex();
    world->addRigidBody(&rb);
    b.inWorld = true;
  }

  // Mass, drag, gravity, kinematic state, locks and sweeping, from the fields.
  void ApplyFields(PhysicsBodyRecord& b) {
    RigidBody& body = *b.body;
    btRigidBody& rb = *b.rigid;
    const std::string& name = body.GetObject().name;
    const bool massChanged = !Same(body.mass, b.mass) || body.isKinematic != b.isKinematic;
    if (massChanged || b.fieldsDirty) {
      float mass = body.mass;
      if (!body.isKinematic && !(mass > 0 && std::isfinite(mass))) {
        if (massChanged || !b.massApplied)
          Log::Warning("RigidBody on \"" + name + "\" needs a positive mass (has " + std::to_string(mass) +
                       "); using 1");
        mass = 1;
      }
      int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
      if (body.isKinematic) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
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
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
      }
      rb.setUserIndex2(body.isKinematic ? kObjectOfBody : (kObjectOfBody | kObjectDynamic));
      b.mass = body.mass;
      b.massApplied = true;
      b.isKinematic = body.isKinematic;
    }
    if (b.fieldsDirty || !Same(body.drag, b.drag) || !Same(body.angularDrag, b.angularDrag)) {
      rb.setDamping(DampingFor(body.drag, Clocks::kFixedStep), DampingFor(body.angularDrag, Clocks::kFixedStep));
      b.drag = body.drag;
      b.angularDrag = body.angularDrag;
    }
    if (b.fieldsDirty || body.useGravity != b.useGravity || massChanged) {
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(body.useGravity && !body.isKinematic ? world->getGravity() : btVector3(0, 0, 0));
      b.useGravity = body.useGravity;
    }
    if (b.fieldsDirty || body.constraints != b.constraints) {
      ApplyConstraints(b);
      b.constraints = body.constraints;
    }
    if (b.fieldsDirty || body.continuous != b.continuous) {
      if (body.continuous) {
        btVector3 lo, hi;
        rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const float smallest = std::max(0.01f, std::min({half.x(), half.y(), half.z()}));
        rb.setCcdMotionThreshold(smallest * 0.5f);
        rb.setCcdSweptSphereRadius(smallest * 0.9f);
      } else {
        rb.setCcdMotionThreshold(0);
        rb.setCcdSweptSphereRadius(0);
      }
      b.continuous = body.continuous;
    }
    b.fieldsDirty = false;
  }

  void ApplyConstraints(PhysicsBodyRecord& b) {
    const int f = b.body->constraints;
    btRigidBody& rb = *b.rigid;
    const btVector3 linear(f & kFreezePositionX ? 0.f : 1.f, f & kFreezePositionY ? 0.f : 1.f,
                           f & kFreezePositionZ ? 0.f : 1.f);
    const btVector3 angular(f & kFreezeRotationX ? 0.f : 1.f, f & kFreezeRotationY ? 0.f : 1.f,
                            f & kFreezeRotationZ ? 0.f : 1.f);
    rb.setLinearFactor(linear);
    rb.setAngularFactor(angular);
    rb.setLinearVelocity(rb.getLinearVelocity() * linear);
    rb.setAngularVelocity(rb.getAngularVelocity() * angular);
    rb.activate(true);
  }

  // --- the step ----------------------------------------------------------------

  void SyncColliders() {
    for (auto& cp : colliders) {
      PhysicsColliderRecord& c = *cp;
      Collider& col = *c.collider;
      const Transform& t = col.GetTransform();
      const uint64_t version = t.Version();
      const bool moved = version != c.version;
      if (moved || topologyDirty || col.isTrigger != c.trigger) {
        PhysicsBodyRecord* owner = OwnerOf(col);
        if (owner != c.body || col.isTrigger != c.trigger || !c.built) Place(c, owner, col.isTrigger);
      }
      const ColliderShapeParams params = col.ShapeParams();
      // The scale can only change with the transform's version; skip the walk up the tree otherwise.
      const Vec3 scale = moved || !c.built ? glm::abs(t.LossyScale()) : c.scale;
      bool rebuilt = false;
      if (!c.built || params != c.params || scale != c.scale || col.center != c.center) {
        RemoveOwnObject(c);
        if (c.body && !c.trigger) TakeOut(*c.body);
        c.params = params;
        c.scale = scale;
        c.center = col.center;
        c.mesh = col.Mesh();
        c.triangles.reset();
        c.shape = BuildShape(col, params, scale, c.mesh, c.triangles);
        c.built = true;
        c.layer = -1;
        rebuilt = true;
      }
      if (col.friction != c.friction || col.bounciness != c.bounciness) {
        c.friction = col.friction;
        c.bounciness = col.bounciness;
        if (c.object) {
          c.object->setFriction(c.friction);
          c.object->setRestitution(c.bounciness);
        }
        if (c.body && !c.trigger) c.body->shapeDirty = true;
      }
      if (!c.body || c.trigger) {
        const int layer = col.GetObject().layer & 31;
        if (layer != c.layer) {
          RemoveOwnObject(c);
          AddOwnObject(c);
          c.layer = layer;
        } else if (c.inWorld && (moved || rebuilt)) {
          Vec3 p;
          Quat q;
          ShapePose(c, p, q);
          if (IsFinite(p) && IsFinite(q)) {
            c.object->setWorldTransform(ToBt(p, q));
            world->updateSingleAabb(c.object.get());
          }
        }
      } else if (moved && !c.body->shapeDirty) {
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
    topologyDirty = false;
  }

  void SyncBodies(float dt, bool stepping) {
    for (auto& bp : bodies) {
      PhysicsBodyRecord& b = *bp;
      RigidBody& body = *b.body;
      Transform& t = body.GetTransform();
      if (b.shapeDirty) {
        RebuildBody(b);
      } else {
        if (b.fieldsDirty || !Same(body.mass, b.mass) || !Same(body.drag, b.drag) ||
            !Same(body.angularDrag, b.angularDrag) ||
            body.useGravity != b.useGravity || body.isKinematic != b.isKinematic ||
            body.constraints != b.constraints || body.continuous != b.continuous)
          ApplyFields(b);
        if ((body.GetObject().layer & 31) != b.layer) {
          if (b.inWorld) world->removeRigidBody(b.rigid.get());
          b.rigid->setUserIndex(body.GetObject().layer & 31);
          b.layer = b.rigid->getUserIndex();
          world->addRigidBody(b.rigid.get());
          b.inWorld = true;
        }
      }
      btRigidBody& rb = *b.rigid;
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
        b.version = t.Version();
      }
      if (!stepping) continue;
      b.movedByTarget = false;
      if (b.moveTarget) {
        b.moveTarget = false;
        if (body.isKinematic) {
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
      } else if (body.isKinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
      }
    }
  }

  void PullBodies() {
    for (auto& bp : bodies) {
      PhysicsBodyRecord& b = *bp;
      if (!b.inWorld) continue;
      const btRigidBody& rb = *b.rigid;
      if (b.body->isKinematic ? !b.movedByTarget : !rb.isActive()) continue;
      Vec3 p = FromBt(rb.getWorldTransform().getOrigin());
      Quat q = FromBt(rb.getWorldTransform().getRotation());
      if (!IsFinite(p) || !IsFinite(q)) {
        Log::Warning("The body \"" + b.body->GetObject().name + "\" went non-finite; put back where it last was");
        p = b.goodPosition;
        q = b.goodRotation;
        b.rigid->setWorldTransform(ToBt(p, q));
        b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
        b.rigid->setLinearVelocity(btVector3(0, 0, 0));
        b.rigid->setAngularVelocity(btVector3(0, 0, 0));
      }
      b.goodPosition = p;
      b.goodRotation = q;
      Transform& t = b.body->GetTransform();
      t.SetPositionAndRotation(p, q);
      b.version = t.Version();
      for (PhysicsColliderRecord* c : b.solids) c->version = c->collider->GetTransform().Version();
      for (PhysicsColliderRecord* c : b.triggers) {
        if (c->inWorld) {
          Vec3 cp;
          Quat cq;
          ShapePose(*c, cp, cq);
          c->object->setWorldTransform(ToBt(cp, cq));
          world->updateSingleAabb(c->object.get());
        }
        c->version = c->collider->GetTransform().Version();
      }
    }
  }

  // --- events ------------------------------------------------------------------

  struct PairEntry {
    uint64_t key;
    const btPersistentManifold* manifold;
    PhysicsColliderRecord* a;  // body0's collider
    PhysicsColliderRecord* b;
  };
  struct PendingEvent {
    Ref<Collider> a, b;
    Ref<RigidBody> bodyA, bodyB;
    bool trigger = false;
    uint32_t first = 0, count = 0;  // contacts as seen by a
  };

  static PhysicsColliderRecord* Resolve(const btCollisionObject* o, int index) {
    const auto* owner = static_cast<const PhysicsOwner*>(o->getUserPointer());
    if (owner->collider) return owner->collider;
    const PhysicsBodyRecord* b = owner->body;
    if (!b) return nullptr;
    if (b->direct) return b->direct;
    if (index >= 0 && static_cast<size_t>(index) < b->children.size()) return b->children[static_cast<size_t>(index)];
    return nullptr;
  }

  void GatherPairs() {
    pairs.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0) continue;
      const btManifoldPoint& pt = m->getContactPoint(0);
      PhysicsColliderRecord* a = Resolve(m->getBody0(), pt.m_index0);
      PhysicsColliderRecord* b = Resolve(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b) continue;
      const uint64_t lo = std::min(a->id, b->id), hi = std::max(a->id, b->id);
      pairs.push_back({lo << 32 | hi, m, a, b});
    }
    std::sort(pairs.begin(), pairs.end(), [](const PairEntry& x, const PairEntry& y) {
      return x.key != y.key ? x.key < y.key : x.manifold < y.manifold;
    });

    currentKeys.clear();
    events.clear();
    contacts.clear();
    size_t prev = 0;
    for (size_t i = 0; i < pairs.size();) {
      const uint64_t key = pairs[i].key;
      size_t end = i;
      while (end < pairs.size() && pairs[end].key == key) ++end;
      currentKeys.push_back(key);
      while (prev < previousKeys.size() && previousKeys[prev] < key) ++prev;
      const bool known = prev < previousKeys.size() && previousKeys[prev] == key;
      if (!known) AddEvent(i, end);
      i = end;
    }
    previousKeys.swap(currentKeys);
  }

  void AddEvent(size_t begin, size_t end) {
    const PairEntry& first = pairs[begin];
    PendingEvent e;
    e.a = first.a->collider;
    e.b = first.b->collider;
    if (first.a->body) e.bodyA = first.a->body->body;
    if (first.b->body) e.bodyB = first.b->body->body;
    e.trigger = first.a->trigger || first.b->trigger;
    e.first = static_cast<uint32_t>(contacts.size());
    if (!e.trigger) {
      for (size_t i = begin; i < end; ++i) {
        const btPersistentManifold* m = pairs[i].manifold;
        // Pairs sort by collider id, so a manifold may list the colliders either way round.
        const bool flipped = pairs[i].a != first.a;
        for (int j = 0; j < m->getNumContacts(); ++j) {
          const btManifoldPoint& pt = m->getContactPoint(j);
          ContactPoint cp;
          cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
          cp.normal = FromBt(flipped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
          cp.separation = pt.getDistance();
          contacts.push_back(cp);
        }
      }
    }
    e.count = static_cast<uint32_t>(contacts.size()) - e.first;
    events.push_back(std::move(e));
  }

  static bool Live(const Ref<Collider>& c) { return c && c->IsActiveAndEnabled(); }

  // Hands the event to every running component of `object` while both colliders stay live.
  template <class Call>
  static void DeliverTo(SceneObject& object, const PendingEvent& e, Call call) {
    const auto& components = object.Components();
    for (size_t i = 0; i < components.size(); ++i) {
      if (!Live(e.a) || !Live(e.b)) return;
      Component* c = components[i].get();
      if (c->IsActiveAndEnabled()) call(*c);
    }
  }

  void DeliverSide(const PendingEvent& e, bool sideA) {
    Collider* self = sideA ? e.a.Get() : e.b.Get();
    Collider* other = sideA ? e.b.Get() : e.a.Get();
    RigidBody* selfBody = sideA ? e.bodyA.Get() : e.bodyB.Get();
    RigidBody* otherBody = sideA ? e.bodyB.Get() : e.bodyA.Get();
    if (!self || !other) return;
    SceneObject* objects[2] = {&self->GetObject(), selfBody ? &selfBody->GetObject() : nullptr};
    if (objects[1] == objects[0]) objects[1] = nullptr;
    if (e.trigger) {
      for (SceneObject* o : objects)
        if (o) DeliverTo(*o, e, [other](Component& c) { c.OnTriggerEnter(*other); });
      return;
    }
    collision.collider = other;
    collision.rigidbody = otherBody;
    collision.transform = otherBody ? &otherBody->GetTransform() : &other->GetTransform();
    collision.contacts.clear();
    for (uint32_t i = 0; i < e.count; ++i) {
      ContactPoint cp = contacts[e.first + i];
      if (!sideA) cp.normal = -cp.normal;
      collision.contacts.push_back(cp);
    }
    for (SceneObject* o : objects)
      if (o) DeliverTo(*o, e, [this](Component& c) { c.OnCollisionEnter(collision); });
  }

  void DeliverEvents() {
    // Handlers may add colliders (and so events) no earlier than the next step; index loop anyway.
    for (size_t i = 0; i < events.size(); ++i) {
      const PendingEvent& e = events[i];
      if (!Live(e.a) || !Live(e.b)) continue;
      DeliverSide(e, true);
      if (!Live(e.a) || !Live(e.b)) continue;
      DeliverSide(e, false);
    }
    events.clear();
  }

  void Step(float dt) {
    SyncColliders();
    SyncBodies(dt, true);
    world->stepSimulation(dt, 0, dt);
    PullBodies();
    GatherPairs();
    DeliverEvents();
  }

  // Brings new, changed or moved pieces into the world outside a step (ray casts).
  void SyncIfStructureChanged() {
    if (!structureDirty) return;
    structureDirty = false;
    SyncColliders();
    SyncBodies(Clocks::kFixedStep, false);
  }

  btDefaultCollisionConfiguration configuration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  PairFilter filter;
  std::array<uint32_t, Layers::kCount> matrix{};

  std::vector<std::unique_ptr<PhysicsColliderRecord>> colliders;
  std::vector<std::unique_ptr<PhysicsBodyRecord>> bodies;
  uint32_t nextId = 1;
  bool topologyDirty = true;
  bool structureDirty = true;

  std::vector<PairEntry> pairs;
  std::vector<uint64_t> previousKeys, currentKeys;
  std::vector<PendingEvent> events;
  std::vector<ContactPoint> contacts;
  Collision collision;
};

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

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                           RaycastHit* hit) {
  const Vec3 dir = Normalized(direction);
  if (!IsFinite(origin) || !IsFinite(dir) || glm::length(dir) < 0.5f || !(maxDistance > 0)) return false;
  impl_->SyncIfStructureChanged();
  const float reach = std::min(maxDistance, 1e5f);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  RayCallback cb(from, to, mask.value);
  impl_->world->rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  if (hit) {
    hit->point = FromBt(cb.m_hitPointWorld);
    hit->normal = FromBt(cb.m_hitNormalWorld.normalized());
    hit->distance = cb.m_closestHitFraction * reach;
    const PhysicsColliderRecord* c = Impl::Resolve(cb.m_collisionObject, cb.child);
    hit->collider = c ? c->collider : nullptr;
  }
  return true;
}

Vec3 PhysicsWorld::Gravity() const { return FromBt(impl_->world->getGravity()); }

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  if (!IsFinite(gravity)) {
    Log::Warning("Gravity must be finite; kept as it was");
    return;
  }
  impl_->world->setGravity(ToBt(gravity));
  for (auto& b : impl_->bodies) b->fieldsDirty = true;
}

uint32_t PhysicsWorld::CollisionMask(int layer) const {
  return layer >= 0 && layer < Layers::kCount ? impl_->matrix[static_cast<size_t>(layer)] : 0;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= Layers::kCount || b >= Layers::kCount) return;
  auto set = [&](int x, int y) {
    auto& row = impl_->matrix[static_cast<size_t>(x)];
    row = collide ? row | (1u << y) : row & ~(1u << y);
  };
  set(a, b);
  set(b, a);
  // Existing pairs were filtered with the old matrix: enter everything again.
  for (auto& c : impl_->colliders) c->layer = -1;
  for (auto& body : impl_->bodies) body->layer = -1;
  impl_->structureDirty = true;
}

void PhysicsWorld::AddCollider(Collider& collider) {
  if (collider.record_) return;
  auto rec = std::make_unique<PhysicsColliderRecord>();
  rec->collider = &collider;
  rec->id = impl_->nextId++;
  rec->owner.collider = rec.get();
  collider.record_ = rec.get();
  impl_->colliders.push_back(std::move(rec));
  impl_->topologyDirty = impl_->structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  PhysicsColliderRecord* rec = collider.record_;
  if (!rec) return;
  impl_->Detach(*rec);
  collider.record_ = nullptr;
  std::erase_if(impl_->colliders, [rec](const auto& p) { return p.get() == rec; });
  impl_->structureDirty = true;
}

void PhysicsWorld::AddBody(RigidBody& body) {
  if (body.record_) return;
  auto rec = std::make_unique<PhysicsBodyRecord>();
  rec->body = &body;
  rec->owner.body = rec.get();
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
  body.record_ = rec.get();
  impl_->bodies.push_back(std::move(rec));
  impl_->topologyDirty = impl_->structureDirty = true;
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
  PhysicsBodyRecord* rec = body.record_;
  if (!rec) return;
  body.velocity_ = FromBt(rec->rigid->getLinearVelocity());
  body.angularVelocity_ = FromBt(rec->rigid->getAngularVelocity());
  if (rec->inWorld) impl_->world->removeRigidBody(rec->rigid.get());
  for (PhysicsColliderRecord* c : rec->solids) c->body = nullptr, c->built = false;
  for (PhysicsColliderRecord* c : rec->triggers) impl_->RemoveOwnObject(*c), c->body = nullptr, c->built = false;
  body.record_ = nullptr;
  std::erase_if(impl_->bodies, [rec](const auto& p) { return p.get() == rec; });
  impl_->topologyDirty = impl_->structureDirty = true;
}

void PhysicsWorld::RefreshBody(RigidBody& body) {
  if (PhysicsBodyRecord* rec = body.record_)
    if (!rec->shapeDirty) impl_->ApplyFields(*rec);
}

}  // namespace engine
