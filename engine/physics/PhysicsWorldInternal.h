#pragma once
// Inside the physics world, shared by the sources that make it up:
//   PhysicsWorld.cpp    set-up, structure (what is in the world) and the public calls
//   PhysicsSync.cpp     bodies and colliders into Bullet before a step, bodies back after
//   PhysicsContacts.cpp contact and trigger pairs, and their events
//   PhysicsQueries.cpp  ray casts
// Engine sources only: unlike every other engine header this one includes Bullet.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/SphereMeshInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriggerBoxInternal.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// Bit-equal, so that a NaN set by code counts as unchanged after its warning.
inline bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

inline bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(const Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Where a collider's shape sits in the world: its object's pose moved by the scaled centre.
inline void ShapePose(const PhysicsColliderRecord& c, Vec3& position, Quat& rotation) {
  const Transform& t = c.collider->GetTransform();
  rotation = t.Rotation();
  position = t.Position() + rotation * (c.collider->Center() * t.LossyScale());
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

// Bullet's world with one change: at each step it re-derives the bounds of every
// awake object, static pieces included (they never sleep), though a piece that
// has not moved since gets the very same figures. Those pieces keep the bounds
// the broadphase already holds (see Restage). A piece's third user index keeps
// the revision its bounds were derived at; anything that moves or reshapes it
// bumps the revision, and the step then derives them afresh as before.
struct DynamicsWorld final : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override {
    auto& broadphase = static_cast<btDbvtBroadphase&>(*m_broadphasePairCache);
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
      btBroadphaseProxy* proxy = o->getBroadphaseHandle();
      if (!o->isStaticObject() || !proxy) {
        updateSingleAabb(o);
      } else if (o->getUserIndex3() == o->getUpdateRevisionInternal()) {
        Restage(broadphase, *static_cast<btDbvtProxy*>(proxy));
      } else {
        updateSingleAabb(o);
        o->setUserIndex3(o->getUpdateRevisionInternal());
      }
    }
  }

  // What the broadphase's own update does with the bounds a proxy already holds,
  // when its tree leaf still contains them (it always does in the moving set):
  // it leaves the tree alone and only moves the proxy into the current stage,
  // the list of proxies updated this step. (A proxy missing from two steps'
  // stages goes to the tree of resting proxies.) Anything else, the proxy in the
  // resting tree say, takes the full update.
  void Restage(btDbvtBroadphase& broadphase, btDbvtProxy& proxy) {
    if (proxy.stage == btDbvtBroadphase::STAGECOUNT ||
        !proxy.leaf->volume.Contain(btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax))) {
      const btVector3 lo = proxy.m_aabbMin, hi = proxy.m_aabbMax;
      broadphase.setAabb(&proxy, lo, hi, m_dispatcher1);
      return;
    }
    // Out of its stage's list and onto the head of the current one's, as the update does.
    btDbvtProxy*& from = broadphase.m_stageRoots[proxy.stage];
    if (proxy.links[0]) {
      proxy.links[0]->links[1] = proxy.links[1];
    } else {
      from = proxy.links[1];
    }
    if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
    btDbvtProxy*& to = broadphase.m_stageRoots[broadphase.m_stageCurrent];
    proxy.links[0] = nullptr;
    proxy.links[1] = to;
    if (to) to->links[0] = &proxy;
    to = &proxy;
    proxy.stage = broadphase.m_stageCurrent;
  }
};

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  // --- structure (PhysicsWorld.cpp) -------------------------------------------

  PhysicsBodyRecord* OwnerOf(const Collider& c) const;
  void RemoveOwnObject(PhysicsColliderRecord& c);

  // A body whose colliders change leaves the world until its shape is rebuilt,
  // so that no Bullet structure sees a shape on its way out.
  void TakeOut(PhysicsBodyRecord& b);

  // Takes a collider out of its body or out of the world.
  void Detach(PhysicsColliderRecord& c);
  void Place(PhysicsColliderRecord& c, PhysicsBodyRecord* body, bool trigger);
  void AddOwnObject(PhysicsColliderRecord& c);

  // One physics step: sync in, step Bullet, pull bodies back, gather and deliver events.
  void Step(float dt);

  // Brings new, changed or moved pieces into the world outside a step (ray casts).
  void SyncIfStructureChanged();

  // --- bodies and colliders in and out of Bullet (PhysicsSync.cpp) -------------

  // Rebuilds the body's Bullet shape from its colliders and re-enters it in the
  // world, which also drops stale contact pairs.
  void RebuildBody(PhysicsBodyRecord& b);

  // Mass, drag, gravity, kinematic state, locks and sweeping, from the fields.
  void ApplyFields(PhysicsBodyRecord& b);
  void ApplyConstraints(PhysicsBodyRecord& b);
  // Every collider after a body came or went (a collider may change hands),
  // otherwise only the queued ones, in id order as Bullet saw them first.
  void SyncColliders();
  void SyncCollider(PhysicsColliderRecord& c);
  // A static piece (a trigger) to a new pose, its bounds into the broadphase at once.
  void MovePiece(btCollisionObject& o, const btTransform& pose);
  // Bodies marked changed into Bullet; with `stepping`, every kinematic body's move for the step.
  void SyncBodies(float dt, bool stepping);
  void StepKinematic(PhysicsBodyRecord& b, float dt);
  void PullBodies();

  // --- contact and trigger events (PhysicsContacts.cpp) ------------------------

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

  static PhysicsColliderRecord* Resolve(const btCollisionObject* o, int index);
  void GatherPairs();
  void AddEvent(size_t begin, size_t end);
  static bool Live(const Ref<Collider>& c);

  // Hands the event to every running component of `object` while both colliders stay live.
  template <class Call>
  static void DeliverTo(SceneObject& object, const PendingEvent& e, Call call);
  void DeliverSide(const PendingEvent& e, bool sideA);
  void DeliverEvents();

  // --- ray casts (PhysicsQueries.cpp) -------------------------------------------

  struct RememberedRay;
  void Remember(const RememberedRay& ray);
  // After a step, or a change brought in outside one: nothing remembered holds any more.
  void ForgetRays();
  // The solid objects on the mask's layers, listed once until the world next changes.
  const std::vector<const btCollisionObject*>& RayCandidates(uint32_t mask);
  // Whether the segment hits any of them: their bounds first, the first hit ends it.
  bool AnyRayHit(const btVector3& from, const btVector3& to, uint32_t mask);

  // --- state -------------------------------------------------------------------

  // A race has a few dozen touching pairs: Bullet's default pools (4096 manifolds
  // and algorithms, written through at start-up) would hold 4 MB for nothing.
  // Pairs beyond the pools are allocated one by one.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    // Room in the pool for the ball-on-mesh algorithm, which extends Bullet's own.
    info.m_customCollisionAlgorithmMaxElementSize = static_cast<int>(sizeof(SphereMeshAlgorithm));
    return info;
  }
  btDefaultCollisionConfiguration configuration{PoolSizes()};
  // A ball in a box trigger only needs to know that it is in (see TriggerBoxAlgorithm).
  TriggerBoxAlgorithm::CreateFunc ballInBox{
      configuration.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE)};
  TriggerBoxAlgorithm::CreateFunc boxAroundBall{
      configuration.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE)};
  // A ball on a mesh walks the triangles under it without Bullet's per-triangle set-up (see SphereMeshAlgorithm).
  SphereMeshAlgorithm::CreateFunc ballOnMesh{false};
  SphereMeshAlgorithm::CreateFunc meshUnderBall{true};
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<DynamicsWorld> world;
  PairFilter filter;
  std::array<uint32_t, Layers::kCount> matrix{};

  std::vector<std::unique_ptr<PhysicsColliderRecord>> colliders;  // in id order
  std::vector<std::unique_ptr<PhysicsBodyRecord>> bodies;
  // Colliders changed since the last sync, and the list the sync walks (kept to reuse its memory).
  std::vector<PhysicsColliderRecord*> dirtyColliders, walking;
  uint32_t nextId = 1;
  bool topologyDirty = true;
  bool structureDirty = true;

  // Rays cast again with the world unchanged since (a racer's ground ray on a
  // frame without a step, the autopilot reading the player's) are answered from
  // here; a step or a change brought in outside one forgets them all.
  struct RememberedRay {
    Vec3 origin, direction;
    float reach;
    uint32_t mask;
    bool detailed;  // asked for the nearest hit (a yes-or-no answer knows no more than that)
    bool hit;
    RaycastHit result;
  };
  static constexpr size_t kRememberedRays = 16;
  std::vector<RememberedRay> rays;
  size_t nextRay = 0;  // the slot overwritten once all are taken
  struct RayCandidateList {
    uint32_t mask;
    std::vector<const btCollisionObject*> objects;
  };
  std::vector<RayCandidateList> rayCandidates;


  std::vector<PairEntry> pairs;
  std::vector<uint64_t> previousKeys, currentKeys;
  std::vector<PendingEvent> events;
  std::vector<ContactPoint> contacts;
  Collision collision;
};

}  // namespace engine
