#pragma once
// Bullet's pair algorithm for a ball meeting a box trigger (a racer in a
// checker, the finish line): only whether they touch matters there, so the
// overlap is the ball's centre against the box's rounded core instead of the
// general convex search. It keeps one manifold per pair, made and released
// when Bullet's own algorithm would make and release it, so the manifolds the
// solver sees stay in the same order. Engine sources only (includes Bullet).

#include <btBulletCollisionCommon.h>

namespace engine {

class TriggerBoxAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  TriggerBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                      const btCollisionObjectWrapper* b);
  ~TriggerBoxAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

  // Sphere and box pairs: this algorithm where one side is a trigger, Bullet's
  // configured one otherwise (solid boxes keep their full contacts).
  struct CreateFunc final : btCollisionAlgorithmCreateFunc {
    explicit CreateFunc(btCollisionAlgorithmCreateFunc* solid) : solid_(solid) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override;

   private:
    btCollisionAlgorithmCreateFunc* solid_;
  };

  // The ball's signed distance to the box with its rounded margin, both as
  // Bullet shapes them; false where the box is too thin to have a core.
  static bool Distance(const btSphereShape& ball, const btTransform& ballPose, const btBoxShape& box,
                       const btTransform& boxPose, btScalar& distance, btVector3& normalOnBox,
                       btVector3& pointOnBox);

 private:
  btPersistentManifold* manifold_ = nullptr;
};

}  // namespace engine
