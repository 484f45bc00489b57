// Ray casts against the world as it stands, brought up to date first.

#include <algorithm>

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
}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                           RaycastHit* hit) {
  const Vec3 dir = Normalized(direction);
  if (!IsFinite(origin) || !IsFinite(dir) || glm::length(dir) < 0.5f || !(maxDistance > 0)) return false;
  impl_->SyncIfStructureChanged();
  const float reach = std::min(maxDistance, 1e5f);
  auto& rays = impl_->rays;
  for (const Impl::RememberedRay& r : rays)
    if (r.origin == origin && r.direction == dir && r.reach == reach && r.mask == mask.value) {
      if (r.hit && hit) *hit = r.result;
      return r.hit;
    }
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  RayCallback cb(from, to, mask.value);
  impl_->world->rayTest(from, to, cb);
  Impl::RememberedRay asked{origin, dir, reach, mask.value, cb.hasHit(), {}};
  if (asked.hit) {
    asked.result.point = FromBt(cb.m_hitPointWorld);
    asked.result.normal = FromBt(cb.m_hitNormalWorld.normalized());
    asked.result.distance = cb.m_closestHitFraction * reach;
    const PhysicsColliderRecord* c = Impl::Resolve(cb.m_collisionObject, cb.child);
    asked.result.collider = c ? c->collider : nullptr;
    if (hit) *hit = asked.result;
  }
  if (rays.size() < Impl::kRememberedRays) {
    rays.push_back(asked);
  } else {
    rays[impl_->nextRay] = asked;
    impl_->nextRay = (impl_->nextRay + 1) % Impl::kRememberedRays;
  }
  return asked.hit;
}

}  // namespace engine
