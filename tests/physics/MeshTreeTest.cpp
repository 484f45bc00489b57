// The engine's build of a mesh's collision tree against Bullet's own: node for
// node the same tree, so every walk of it meets the same triangles in the same
// order and seeded races replay as before.

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/physics/MeshTreeInternal.h"

using engine::MeshTree;

namespace {

// `corners` holds indices into `points`, three to a triangle. Mesh hands Bullet raw pointers into
// both vectors, so a Soup must outlive every Mesh over it and must not grow meanwhile.
struct Soup {
  const char* name;
  std::vector<btVector3> points;
  std::vector<int> corners;
};

// Lays out across x along points and cuts each cell into two triangles, so 9 x 120 points give 8 *
// 119 * 2 = 1904. `across` must be at least 2, since u divides by across - 1. With four columns
// and no bump, u is -1, -1/3, 1/3, 1 and the height u * u is about 1, 1/9, 1/9, 1, so the middle
// cells lie level and their boxes have next to no height.
Soup Grid(const char* name, int across, int along, float bump) {
  Soup s{name, {}, {}};
  for (int z = 0; z < along; ++z)
    for (int x = 0; x < across; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(across - 1) * 2 - 1;
      s.points.emplace_back(u * 1.5f, u * u + bump * std::sin(static_cast<float>(z) * 1.7f + static_cast<float>(x)),
                            static_cast<float>(z) * 0.5f);
    }
  for (int z = 0; z + 1 < along; ++z)
    for (int x = 0; x + 1 < across; ++x) {
      const int i = z * across + x;
      s.corners.insert(s.corners.end(), {i, i + across, i + 1, i + 1, i + across, i + across + 1});
    }
  return s;
}

// Each triangle gets three points of its own, within 0.5 of a random centre on each axis, so no
// corner is shared. The fixed seed repeats the soup from run to run; both trees are built over the
// same Soup, so the exact numbers drawn don't matter.
Soup Scattered(const char* name, int triangles, unsigned seed) {
  Soup s{name, {}, {}};
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> at(-20, 20), near(-0.5f, 0.5f);
  for (int t = 0; t < triangles; ++t) {
    const btVector3 c(at(random), at(random) * 0.2f, at(random));
    for (int k = 0; k < 3; ++k) {
      // The index is taken before the push, so it names the point added on the next line.
      s.corners.push_back(static_cast<int>(s.points.size()));
      s.points.push_back(c + btVector3(near(random), near(random), near(random)));
    }
  }
  return s;
}

// A mesh's triangles with its scale, and a shape over them.
struct Mesh {
  btTriangleIndexVertexArray triangles;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  std::unique_ptr<MeshTree> tree;
  // With `engineTree` false Bullet builds the tree inside the shape; with it true the shape starts
  // without one and gets the MeshTree. All else is equal, so a difference can only come from the
  // build.
  Mesh(Soup& s, const btVector3& scale, bool engineTree) {
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(s.corners.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s.corners.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(s.points.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(s.points.data());
    part.m_vertexStride = sizeof(btVector3);
    part.m_vertexType = PHY_FLOAT;
    triangles.addIndexedMesh(part, PHY_INTEGER);
    // The scale has to be in place before the shape is made, because the shape takes its bounds,
    // and Bullet its tree, from the scaled triangles.
    triangles.setScaling(scale);
    shape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true, !engineTree);
    if (engineTree) {
      tree = std::make_unique<MeshTree>();
      // The build gets the shape's own bounds, the same box Bullet quantizes its nodes against;
      // another box would change every quantized coordinate.
      tree->Build(triangles, shape->getLocalAabbMin(), shape->getLocalAabbMax());
      // Bullet doesn't take ownership of a tree set this way, so `tree` keeps it. The scale passed
      // equals the one the triangles already carry, so the shape has nothing to rescale.
      shape->setOptimizedBvh(tree.get(), scale);
    }
  }
};

// The triangles a box query meets, in the order the walk meets them.
struct Met final : btNodeOverlapCallback {
  std::vector<std::pair<int, int>> seen;
  void processNode(int part, int triangle) override { seen.emplace_back(part, triangle); }
};
// Takes the box in the shape's scaled local space. The result is left unsorted, so comparing two
// walks compares their order too.
std::vector<std::pair<int, int>> Walk(btBvhTriangleMeshShape& shape, const btVector3& lo, const btVector3& hi) {
  Met met;
  shape.getOptimizedBvh()->reportAabbOverlappingNodex(&met, lo, hi);
  return met.seen;
}

// Builds each soup twice at an even and an uneven scale, then compares the stored trees and what
// queries get from them. The one- and two-triangle soups cover the smallest trees, where there is
// little or nothing to split.
TEST(MeshTree, IsBulletsOwnTreeNodeForNode) {
  std::vector<Soup> soups;
  soups.push_back(Grid("a bumpy trough", 9, 120, 0.08f));
  soups.push_back(Grid("a flat strip", 4, 300, 0));  // flat leaves get their thickness
  soups.push_back(Scattered("scattered triangles", 2500, 7));
  soups.push_back(Scattered("one triangle", 1, 3));
  soups.push_back(Scattered("two triangles", 2, 5));
  for (Soup& soup : soups) {
    for (const btVector3& scale : {btVector3(1, 1, 1), btVector3(1.3f, 0.7f, 2.1f)}) {
      SCOPED_TRACE(soup.name);
      Mesh bullet(soup, scale, false), engine(soup, scale, true);
      btQuantizedBvh& ours = *engine.shape->getOptimizedBvh();
      btQuantizedBvh& theirs = *bullet.shape->getOptimizedBvh();
      ASSERT_TRUE(ours.isQuantized());
      const auto& a = ours.getQuantizedNodeArray();
      const auto& b = theirs.getQuantizedNodeArray();
      // Must stop the test on a mismatch: the byte comparison below reads a.size() nodes from both
      // arrays.
      ASSERT_EQ(a.size(), b.size());
      // Bytes can be compared whole because a quantized node is six 16-bit bounds and one int,
      // with no padding between them.
      EXPECT_EQ(std::memcmp(&a[0], &b[0], sizeof(btQuantizedBvhNode) * static_cast<size_t>(a.size())), 0);
      // Subtree headers field by field (their padding is left as it comes).
      const auto& sa = ours.getSubtreeInfoArray();
      const auto& sb = theirs.getSubtreeInfoArray();
      ASSERT_EQ(sa.size(), sb.size());
      for (int i = 0; i < sa.size(); ++i) {
        EXPECT_EQ(std::memcmp(sa[i].m_quantizedAabbMin, sb[i].m_quantizedAabbMin, sizeof sa[i].m_quantizedAabbMin), 0);
        EXPECT_EQ(std::memcmp(sa[i].m_quantizedAabbMax, sb[i].m_quantizedAabbMax, sizeof sa[i].m_quantizedAabbMax), 0);
        EXPECT_EQ(sa[i].m_rootNodeIndex, sb[i].m_rootNodeIndex);
        EXPECT_EQ(sa[i].m_subtreeSize, sb[i].m_subtreeSize);
      }

      // Walks over the whole mesh and over boxes here and there meet the same triangles in the same order.
      const btVector3 lo = bullet.shape->getLocalAabbMin(), hi = bullet.shape->getLocalAabbMax();
      EXPECT_EQ(Walk(*engine.shape, lo, hi), Walk(*bullet.shape, lo, hi));
      // A box over the whole mesh has to meet each triangle exactly once; this also rules out two
      // walks that agree because both are empty.
      EXPECT_EQ(static_cast<int>(Walk(*engine.shape, lo, hi).size()), static_cast<int>(soup.corners.size() / 3));
      std::mt19937 random(11);
      std::uniform_real_distribution<float> t(0, 1), size(0.05f, 3);
      for (int q = 0; q < 50; ++q) {
        // One t serves all three axes, so the centres lie on the diagonal from lo to hi. The half
        // sizes run from 0.05 to 3, so boxes are up to 6 wide on an axis, and one that meets
        // nothing must do so in both trees.
        const btVector3 c = lo.lerp(hi, t(random));
        const btVector3 half(size(random), size(random), size(random));
        EXPECT_EQ(Walk(*engine.shape, c - half, c + half), Walk(*bullet.shape, c - half, c + half));
      }
    }
  }
}

}  // namespace
