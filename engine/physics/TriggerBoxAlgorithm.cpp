/*
 * Reports contacts between a ball and a box trigger from one closed-form distance. CreateFunc
 * picks this algorithm only when one side is a ball, the other a box with no contact response, and
 * that box has a core; other pairs go to the wrapped creator. Then processCollision takes the pair
 * in either order, has Distance measure it in the box's own space, and hands the result one
 * contact at most per call. The manifold is taken on the first call and kept until the destructor.
 */
#include "engine/physics/TriggerBoxInternal.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

namespace {
bool IsTrigger(const btCollisionObjectWrapper* w) { return !w->getCollisionObject()->hasContactResponse(); }

const btSphereShape* Ball(const btCollisionObjectWrapper* w) {
  return w->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE
             ? static_cast<const btSphereShape*>(w->getCollisionShape())
             : nullptr;
}
const btBoxShape* Box(const btCollisionObjectWrapper* w) {
  return w->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE
             ? static_cast<const btBoxShape*>(w->getCollisionShape())
             : nullptr;
}
}  // namespace

TriggerBoxAlgorithm::TriggerBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
    : btActivatingCollisionAlgorithm(ci, a, b) {}

TriggerBoxAlgorithm::~TriggerBoxAlgorithm() {
  if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

bool TriggerBoxAlgorithm::Distance(const btSphereShape& ball, const btTransform& ballPose, const btBoxShape& box,
                                   const btTransform& boxPose, btScalar& distance, btVector3& normalOnBox,
                                   btVector3& pointOnBox) {
  // The core is the box shrunk by its margin. With a negative half extent the clamps below would
  // get a low bound above the high one, which std::clamp does not allow.
  const btVector3 core = box.getHalfExtentsWithoutMargin();
  if (core.x() < 0 || core.y() < 0 || core.z() < 0) return false;
  const btVector3 centre = boxPose.invXform(ballPose.getOrigin());
  const btVector3 nearest(std::clamp(centre.x(), -core.x(), core.x()), std::clamp(centre.y(), -core.y(), core.y()),
                          std::clamp(centre.z(), -core.z(), core.z()));
  const btVector3 off = centre - nearest;
  const btScalar outside = off.length();
  btVector3 normal;
  btScalar coreDistance;
  // The limit keeps the division away from a zero length. At or below it the centre counts as
  // inside, and the normal comes from a face.
  if (outside > SIMD_EPSILON) {
    normal = off / outside;
    coreDistance = outside;
  } else {
    // Inside the core: out through the nearest face.
    const btVector3 room = core - centre.absolute();
    // The axis with the least room is the shortest way out: core (1, 1, 1) with the centre at
    // (0.9, 0, 0) leaves room (0.1, 1, 1), so x wins and the core distance is -0.1.
    const int axis = room.minAxis();
    normal.setZero();
    normal[axis] = centre[axis] < 0 ? -1 : 1;
    coreDistance = -room[axis];
  }
  // Negative means overlap. A core reaching x = 1, margin 0.04, radius 0.5 and a centre at x = 2
  // give 1 - 0.5 - 0.04 = 0.46.
  distance = coreDistance - ball.getRadius() - box.getMargin();
  normalOnBox = boxPose.getBasis() * normal;
  pointOnBox = boxPose(nearest) + normalOnBox * box.getMargin();
  return true;
}

void TriggerBoxAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                           const btDispatcherInfo&, btManifoldResult* result) {
  if (!manifold_) manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
  result->setPersistentManifold(manifold_);
  // The dereferences below rely on CreateFunc having let through only ball and box pairs; if a is
  // not the ball, it must be the box.
  const bool ballFirst = Ball(a) != nullptr;
  const btCollisionObjectWrapper* ballSide = ballFirst ? a : b;
  const btCollisionObjectWrapper* boxSide = ballFirst ? b : a;
  btScalar distance;
  btVector3 normal, point;
  if (Distance(*Ball(ballSide), ballSide->getWorldTransform(), *Box(boxSide), boxSide->getWorldTransform(), distance,
               normal, point)) {
    // The result takes the normal on its second object, pointing to the first.
    if (ballFirst) {
      result->addContactPoint(normal, point, distance);
    } else {
      // Stepping from the box's surface by the signed distance lands on the ball's: 1.04 + 0.46 =
      // 1.5, which is the centre at 2 less the radius 0.5.
      const btVector3 onBall = point + normal * distance;
      result->addContactPoint(-normal, onBall, distance);
    }
  }
  // Runs even when no contact was added, so that old points the bodies have moved away from leave
  // the manifold.
  result->refreshContactPoints();
}

btCollisionAlgorithm* TriggerBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
  // The trigger must be the box: a trigger ball against a solid box takes the wrapped creator.
  const bool pairFits = (Ball(a) && Box(b) && IsTrigger(b)) || (Box(a) && Ball(b) && IsTrigger(a));
  const btBoxShape* box = Box(a) ? Box(a) : Box(b);
  // Without a box the negative extents stand for "no core", so the test below needs no null check.
  const btVector3 core = box ? box->getHalfExtentsWithoutMargin() : btVector3(-1, -1, -1);
  if (!pairFits || core.x() < 0 || core.y() < 0 || core.z() < 0)
    return solid_->CreateCollisionAlgorithm(ci, a, b);
  // The dispatcher owns this memory and takes it back itself, hence placement new; the object must
  // not be deleted directly.
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerBoxAlgorithm));
  return new (memory) TriggerBoxAlgorithm(ci, a, b);
}

}  // namespace engine
