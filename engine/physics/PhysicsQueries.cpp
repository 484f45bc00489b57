// Ray casts against the world as it stands, brought up to date first.

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/PhysicsWorldInternal.h"

namespace engine {

namespace {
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

// A yes-or-no cast ends at its first hit: it needs no nearest.
struct AnyHit final : btCollisionWorld::RayResultCallback {
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
    m_collisionObject = r.m_collisionObject;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

// A yes-or-no cast against a triangle mesh. The world's own cast walks the
// mesh's tree testing each box against the ray; for a short ray (a racer's
// ground check) a walk testing each box against the ray's bounds is cheaper, and
// it reaches every triangle the ray meets too. Each triangle then takes Bullet's
// own ray test, on the segment in the mesh's frame as the world's cast puts it.
struct FirstTriangleHit final : btTriangleRaycastCallback {
  using btTriangleRaycastCallback::btTriangleRaycastCallback;
  btScalar reportHit(const btVector3&, btScalar, int, int) override {
    hit = true;
    return 0;  // the answer is known: no later triangle passes
  }
  bool hit = false;
};

bool RayHitsMesh(const btVector3& from, const btVector3& to, const btCollisionObject& o) {
  const btTransform toMesh = o.getWorldTransform().inverse();
  const btVector3 fromLocal = toMesh * from, toLocal = toMesh * to;
  btVector3 lo = fromLocal, hi = fromLocal;
  lo.setMin(toLocal);
  hi.setMax(toLocal);
  FirstTriangleHit cb(fromLocal, toLocal);
  static_cast<const btBvhTriangleMeshShape*>(o.getCollisionShape())->processAllTriangles(&cb, lo, hi);
  return cb.hit;
}

// Whether the segment passes through the box (slabs), a hair wider on every side.
bool SegmentMeetsBox(const btVector3& from, const btVector3& to, const btVector3& lo, const btVector3& hi) {
  constexpr btScalar kPad = 1e-3f;
  btScalar enter = 0, leave = 1;
  for (int axis = 0; axis < 3; ++axis) {
    const btScalar a = from[axis], d = to[axis] - a, min = lo[axis] - kPad, max = hi[axis] + kPad;
    if (d == 0) {
      if (a < min || a > max) return false;
      continue;
    }
    btScalar t0 = (min - a) / d, t1 = (max - a) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}
}  // namespace

const std::vector<const btCollisionObject*>& PhysicsWorld::Impl::RayCandidates(uint32_t mask) {
  for (const RayCandidateList& c : rayCandidates)
    if (c.mask == mask) return c.objects;
  RayCandidateList& c = rayCandidates.emplace_back();
  c.mask = mask;
  const btCollisionObjectArray& all = world->getCollisionObjectArray();
  for (int i = 0; i < all.size(); ++i) {
    const btCollisionObject* o = all[i];
    if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) continue;
    if ((mask >> o->getUserIndex()) & 1u) c.objects.push_back(o);
  }
  return c.objects;
}

bool PhysicsWorld::Impl::AnyRayHit(const btVector3& from, const btVector3& to, uint32_t mask) {
  btTransform fromPose, toPose;
  fromPose.setIdentity();
  fromPose.setOrigin(from);
  toPose.setIdentity();
  toPose.setOrigin(to);
  for (const btCollisionObject* o : RayCandidates(mask)) {
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy || !SegmentMeetsBox(from, to, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
    if (o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
      if (RayHitsMesh(from, to, *o)) return true;
      continue;
    }
    AnyHit cb;
    btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                    o->getWorldTransform(), cb);
    if (cb.hasHit()) return true;
  }
  return false;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                           RaycastHit* hit) {
  // A unit direction (straight down, say: every racer casts one a frame) is taken as
  // it is; normalising would give it back unchanged.
  const bool unit = glm::dot(direction, direction) == 1.0f;
  const Vec3 dir = unit ? direction : Normalized(direction);
  if (!IsFinite(origin) || !IsFinite(dir) || (!unit && glm::length(dir) < 0.5f) || !(maxDistance > 0)) return false;
  impl_->SyncIfStructureChanged();
  const float reach = std::min(maxDistance, 1e5f);
  auto& rays = impl_->rays;
  for (const Impl::RememberedRay& r : rays)
    if (r.origin == origin && r.direction == dir && r.reach == reach && r.mask == mask.value &&
        (r.detailed || !hit)) {
      if (r.hit && hit) *hit = r.result;
      return r.hit;
    }
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  Impl::RememberedRay asked{origin, dir, reach, mask.value, hit != nullptr, false, {}};
  if (!hit) {
    // Only whether: each collider on the mask's layers whose bounds the ray crosses, the first hit ends it.
    asked.hit = impl_->AnyRayHit(from, to, mask.value);
    impl_->Remember(asked);
    return asked.hit;
  }
  RayCallback cb(from, to, mask.value);
  impl_->world->rayTest(from, to, cb);
  asked.hit = cb.hasHit();
  if (asked.hit) {
    asked.result.point = FromBt(cb.m_hitPointWorld);
    asked.result.normal = FromBt(cb.m_hitNormalWorld.normalized());
    asked.result.distance = cb.m_closestHitFraction * reach;
    const PhysicsColliderRecord* c = Impl::Resolve(cb.m_collisionObject, cb.child);
    asked.result.collider = c ? c->collider : nullptr;
    *hit = asked.result;
  }
  impl_->Remember(asked);
  return asked.hit;
}

void PhysicsWorld::Impl::Remember(const RememberedRay& ray) {
  if (rays.size() < kRememberedRays) {
    rays.push_back(ray);
  } else {
    rays[nextRay] = ray;
    nextRay = (nextRay + 1) % kRememberedRays;
  }
}

void PhysicsWorld::Impl::ForgetRays() {
  rays.clear();
  rayCandidates.clear();
}

}  // namespace engine
