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
  // A unit direction (straight down, say: every racer casts one a frame) is taken as
  // it is; normalising would give it back unchanged.
  const bool unit = glm::dot(direction, direction) == 1.0f;
  const Vec3 dir = unit ? direction : Normalized(direction);
  if (!IsFinite(origin) || !IsFinite(dir) || (!unit && glm::length(dir) < 0.5f) || !(maxDistance > 0)) return false;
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

}  // namespace engine
