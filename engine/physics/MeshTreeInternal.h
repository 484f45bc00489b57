#pragma once
// The collision tree of a triangle mesh, built node for node as Bullet's own
// quantized tree build makes it (the same leaves, splits, bounds, escape
// indices and subtree headers), for a shape that then walks it as its own.
// Bullet's build turns every leaf's bounds back into floats and quantizes
// them again, and works out every centre twice, at each level of the tree;
// here each leaf's figures are worked out once and the bounds of an inner
// node are taken from its two children, which hold the very same minimum
// and maximum. Engine sources only (includes Bullet).

#include <btBulletCollisionCommon.h>

namespace engine {

class MeshTree final : public btOptimizedBvh {
 public:
  /// What btOptimizedBvh::build(triangles, true, lo, hi) makes, with `lo` and
  /// `hi` the mesh shape's local bounds.
  void Build(btStridingMeshInterface& triangles, const btVector3& lo, const btVector3& hi);

 private:
  struct Leaf;
  // The inner node or leaf made for leaves [start, end); its bounds, as an
  // inner node above it merges them, go to `mergeMin` and `mergeMax`.
  void BuildRange(Leaf* leaves, int start, int end, unsigned short* mergeMin, unsigned short* mergeMax);
};

}  // namespace engine
