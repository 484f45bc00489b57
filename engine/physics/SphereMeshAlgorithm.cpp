/*
 * Collides a ball with a triangle mesh by walking the mesh's tree itself and testing each triangle
 * in place. CreateFunc builds the algorithm in the dispatcher's memory, and the constructor
 * recognises the two shapes and finds the manifold. On each call processCollision sets up a walk
 * in the mesh's space; the tree hands triangles to processNode, which reads their corners, and
 * Touch discards the distant ones and adds contacts to the one shared manifold. Pairs that do not
 * fit go to Bullet's own algorithm.
 */
#include "engine/physics/SphereMeshInternal.h"

#include <BulletCollision/CollisionDispatch/SphereTriangleDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <new>
#include <typeinfo>

namespace engine {

namespace {

// Null sends the pair to Bullet's own path, as for a mesh built without a tree. The cast drops
// const only because getOptimizedBvh is not a const method.
const btBvhTriangleMeshShape* TreeMesh(const btCollisionObjectWrapper* w) {
  if (w->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return nullptr;
  const auto* mesh = dynamic_cast<const btBvhTriangleMeshShape*>(w->getCollisionShape());
  return mesh && const_cast<btBvhTriangleMeshShape*>(mesh)->getOptimizedBvh() ? mesh : nullptr;
}

// A ball exactly as Bullet shapes it (a kind derived from it may reach out otherwise).
const btSphereShape* PlainBall(const btCollisionObjectWrapper* w) {
  const btCollisionShape* shape = w->getCollisionShape();
  return shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE && typeid(*shape) == typeid(btSphereShape)
             ? static_cast<const btSphereShape*>(shape)
             : nullptr;
}

// The mesh's triangles under the ball, as Bullet's tree walk hands them to its
// triangle callback, and that callback's work for a ball.
struct BallOnTriangles final : btNodeOverlapCallback {
  const btStridingMeshInterface* mesh;
  const btCollisionObjectWrapper* ballWrap;
  const btCollisionObjectWrapper* meshWrap;
  const btSphereShape* ball;
  btPersistentManifold* manifold;
  btManifoldResult* result;
  const btDispatcherInfo* info;
  btVector3 aabbMin, aabbMax;
  btScalar triangleMargin;
  btScalar radius;          // the ball's, with its scaling: its margin
  btScalar threshold;       // the manifold's breaking threshold plus the result's distance
  btMatrix3x3 ballInverse;  // the ball's rotation inverted, the same for every triangle

  // The sub-part whose arrays are locked.
  int part = -1;
  // Filled in by the lock call, and not to be read once the part is unlocked.
  const unsigned char* vertexBase = nullptr;
  const unsigned char* indexBase = nullptr;
  int vertexCount = 0, vertexStride = 0, indexStride = 0, faceCount = 0;
  PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;

  // Does nothing when no part is locked, so it can be called before the first lock and after a
  // walk that met no triangle.
  void Unlock() {
    if (part >= 0) mesh->unLockReadOnlyVertexBase(part);
    part = -1;
  }

  void processNode(int subPart, int triangleIndex) override {
    // The arrays stay locked from one triangle to the next, so a mesh with a single part is locked
    // once per walk.
    if (subPart != part) {
      Unlock();
      mesh->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase,
                                             indexStride, faceCount, indexType, subPart);
      part = subPart;
    }
    // The stride counts bytes per triangle, not per index: with three packed 32-bit indices it is
    // 12, and triangle 5 starts at byte 60.
    const auto* corners = reinterpret_cast<const unsigned int*>(indexBase + triangleIndex * indexStride);
    const btVector3& scale = mesh->getScaling();
    btVector3 triangle[3];
    for (int j = 2; j >= 0; j--) {
      const int index = indexType == PHY_SHORT     ? reinterpret_cast<const unsigned short*>(corners)[j]
                        : indexType == PHY_INTEGER ? static_cast<int>(corners[j])
                                                   : reinterpret_cast<const unsigned char*>(corners)[j];
      if (vertexType == PHY_FLOAT) {
        const auto* v = reinterpret_cast<const float*>(vertexBase + index * vertexStride);
        // The arrays hold unscaled corners, so the mesh's scaling has to go in here, before any
        // test against the ball's bounds.
        triangle[j] = btVector3(v[0] * scale.getX(), v[1] * scale.getY(), v[2] * scale.getZ());
      } else {
        const auto* v = reinterpret_cast<const double*>(vertexBase + index * vertexStride);
        triangle[j] = btVector3(btScalar(v[0]) * scale.getX(), btScalar(v[1]) * scale.getY(),
                                btScalar(v[2]) * scale.getZ());
      }
    }
    Touch(triangle, subPart, triangleIndex);
  }

  // The ball's farthest point along `direction`, in its own space, worked out
  // as btSphereShape::localGetSupportingVertex does.
  btVector3 Support(const btVector3& direction) const {
    btVector3 point(0, 0, 0);
    btVector3 unit = direction;
    // A direction of no length cannot be normalised, so a fixed diagonal takes its place.
    if (unit.length2() < (SIMD_EPSILON * SIMD_EPSILON)) unit.setValue(btScalar(-1.), btScalar(-1.), btScalar(-1.));
    unit.normalize();
    point += radius * unit;
    return point;
  }

  // Whether the ball lies wholly on one side of the triangle's plane, beyond the threshold.
  bool Apart(const btVector3& normal, const btVector3& corner) const {
    // The normal is turned into the ball's space for Support, and the ball's pose then takes the
    // point back to the world.
    const btVector3 localPt = Support(ballInverse * normal);
    const btVector3 worldPt = ballWrap->getWorldTransform() * localPt;
    // For a plane at height 0 with its normal up, a ball of radius 1 centred at -3 reaches up to
    // -2, a gap of 2. Centred at +3 it gives -4 and passes, which is why Touch asks again with the
    // normal flipped.
    return normal.dot(corner) - normal.dot(worldPt) > threshold;
  }

  void Touch(btVector3* triangle, int partId, int triangleIndex) {
    // A tree node's bounds can be looser than its triangle, so a reported triangle may still miss
    // the ball. This test runs in the mesh's space, before the cost of moving the corners into the
    // world.
    if (!TestTriangleAgainstAabb2(triangle, aabbMin, aabbMax)) return;
    const btTransform& meshPose = meshWrap->getWorldTransform();
    const btVector3 v0 = meshPose * triangle[0];
    const btVector3 v1 = meshPose * triangle[1];
    const btVector3 v2 = meshPose * triangle[2];
    btVector3 normal = (v1 - v0).cross(v2 - v0);
    normal.normalize();
    if (Apart(normal, v0)) return;
    normal *= -1;
    if (Apart(normal, v0)) return;

    btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
    shape.setMargin(triangleMargin);
    btCollisionObjectWrapper triangleWrap(meshWrap, &shape, meshWrap->getCollisionObject(), meshPose, partId,
                                          triangleIndex);
    // The side is asked of the result itself, so that the triangle's part and index are recorded
    // for the body that is the mesh.
    const bool meshIsBody0 = result->getBody0Internal() == meshWrap->getCollisionObject();
    const btCollisionObjectWrapper* kept;
    if (meshIsBody0) {
      kept = result->getBody0Wrap();
      result->setBody0Wrap(&triangleWrap);
      result->setShapeIdentifiersA(partId, triangleIndex);
    } else {
      kept = result->getBody1Wrap();
      result->setBody1Wrap(&triangleWrap);
      result->setShapeIdentifiersB(partId, triangleIndex);
    }
    // Bullet's sphere-triangle algorithm on the shared manifold.
    result->setPersistentManifold(manifold);
    SphereTriangleDetector detector(const_cast<btSphereShape*>(ball), &shape,
                                    manifold->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    // No limit here: the threshold given to the detector decides how near a contact must be.
    input.m_maximumDistanceSquared = btScalar(BT_LARGE_FLOAT);
    input.m_transformA = ballWrap->getWorldTransform();
    input.m_transformB = triangleWrap.getWorldTransform();
    detector.getClosestPoints(input, *result, info->m_debugDraw, false);
    // The triangle's wrapper lives on this call's stack, so the result must get its former one
    // back before the call ends.
    if (meshIsBody0) {
      result->setBody0Wrap(kept);
    } else {
      result->setBody1Wrap(kept);
    }
  }
};

}  // namespace

SphereMeshAlgorithm::SphereMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                         bool meshFirst)
    : btConvexConcaveCollisionAlgorithm(ci, a, b, meshFirst),
      meshFirst_(meshFirst),
      mesh_(TreeMesh(meshFirst ? a : b)),
      ball_(PlainBall(meshFirst ? b : a)) {
  // The base class makes the manifold and keeps ownership of it; this is a borrowed pointer that
  // must not be released here.
  btManifoldArray manifolds;
  getAllContactManifolds(manifolds);
  if (manifolds.size() == 1) manifold_ = manifolds[0];
}

void SphereMeshAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                           const btDispatcherInfo& info, btManifoldResult* result) {
  const btCollisionObjectWrapper* ballWrap = meshFirst_ ? b : a;
  const btCollisionObjectWrapper* meshWrap = meshFirst_ ? a : b;
  const btBvhTriangleMeshShape* mesh = mesh_;
  const btSphereShape* ball = ball_;
  // The shapes were recognised at construction, so comparing pointers is enough to notice that a
  // wrapper now carries another one. A positive distance in the result asks for points beyond
  // touching range, which is also left to Bullet.
  if (!manifold_ || !mesh || !ball || meshWrap->getCollisionShape() != mesh || ballWrap->getCollisionShape() != ball ||
      result->m_closestPointDistanceThreshold > 0) {
    btConvexConcaveCollisionAlgorithm::processCollision(a, b, info, result);
    return;
  }

  BallOnTriangles walk;
  walk.mesh = mesh->getMeshInterface();
  walk.ballWrap = ballWrap;
  walk.meshWrap = meshWrap;
  walk.ball = ball;
  walk.manifold = manifold_;
  walk.result = result;
  walk.info = &info;
  walk.triangleMargin = mesh->getMargin();
  walk.radius = ball->getMargin();
  walk.threshold = manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
  walk.ballInverse = ballWrap->getWorldTransform().getBasis().inverse();

  result->setPersistentManifold(manifold_);
  // The ball's bounds in the mesh's space, widened by the triangles' margin.
  btTransform ballInMesh;
  ballInMesh = meshWrap->getWorldTransform().inverse() * ballWrap->getWorldTransform();
  ball->getAabb(ballInMesh, walk.aabbMin, walk.aabbMax);
  // With a margin of 0.04, a ball of radius 0.5 at height 2 is looked up from 1.46 to 2.54.
  const btScalar extraMargin = walk.triangleMargin + result->m_closestPointDistanceThreshold;
  const btVector3 extra(extraMargin, extraMargin, extraMargin);
  walk.aabbMax += extra;
  walk.aabbMin -= extra;
  // The ball becomes the manifold's first body whichever way the pair came. This has to precede
  // the walk, because the result compares its bodies with the manifold's to put each contact point
  // on the right side.
  manifold_->setBodies(ballWrap->getCollisionObject(), meshWrap->getCollisionObject());

  const_cast<btBvhTriangleMeshShape*>(mesh)->getOptimizedBvh()->reportAabbOverlappingNodex(&walk, walk.aabbMin,
                                                                                          walk.aabbMax);
  // The walk leaves the last part it read locked.
  walk.Unlock();
  // Contacts persist between steps, so once the new ones are in, all are brought to the current
  // poses and those that have parted are dropped.
  result->refreshContactPoints();
}

btCollisionAlgorithm* SphereMeshAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                const btCollisionObjectWrapper* a,
                                                                                const btCollisionObjectWrapper* b) {
  // The dispatcher frees this memory itself, hence the placement new. Its pool elements are large
  // enough because PoolSizes gives this class's size as the custom maximum.
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereMeshAlgorithm));
  return new (memory) SphereMeshAlgorithm(ci, a, b, meshFirst_);
}

}  // namespace engine
