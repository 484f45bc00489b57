#pragma once
// Bullet's pair algorithm for a ball on a triangle mesh (a racer on the slide),
// doing what Bullet's general convex-against-concave algorithm does for that
// pair, figure for figure and in the same order: the same walk of the mesh's
// tree, the same bounds, the same early-outs and the same sphere-triangle
// detector writing the same contacts into the same manifold. What it leaves
// out is the general path's cost per triangle: no triangle algorithm is
// looked up, allocated and freed for every triangle under the ball, and what
// stays the same over one call (the ball's pose inverted, the contact
// threshold) is worked out once. Its manifold is made and released by
// Bullet's own algorithm, which it extends. Any other case (another mesh
// kind, a closest-points query) goes the general way. Engine sources only
// (includes Bullet).

#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>

namespace engine {

class SphereMeshAlgorithm final : public btConvexConcaveCollisionAlgorithm {
 public:
  SphereMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                      const btCollisionObjectWrapper* b, bool meshFirst);

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* result) override;

  // Ball and mesh pairs, in either order.
  struct CreateFunc final : btCollisionAlgorithmCreateFunc {
    explicit CreateFunc(bool meshFirst) : meshFirst_(meshFirst) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override;

   private:
    bool meshFirst_;
  };

 private:
  bool meshFirst_;
  const btBvhTriangleMeshShape* mesh_;        // nullptr: not a mesh with a tree, the general way
  const btSphereShape* ball_;                 // nullptr: not a plain ball, the general way
  btPersistentManifold* manifold_ = nullptr;  // the base algorithm's own
};

}  // namespace engine
