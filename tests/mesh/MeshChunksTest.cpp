/*
 * Checks that SplitIntoChunks cuts a mesh into ranges of whole triangles, each with its own
 * bounds. The function reorders the index list it is given, so the tests pass a copy and compare
 * it with the mesh's own. Long planes test the cutting; a box and bad index lists test the cases
 * that need no cut or allow none.
 */
#include "engine/mesh/MeshChunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/mesh/MeshLibrary.h"
#include "engine/platform/Json.h"

using namespace engine;

namespace {

using Triangle = std::array<uint32_t, 3>;

// Corners keep their order within a triple, so a triangle that was turned over, or merely starts
// at another corner, counts as different.
std::vector<Triangle> Triangles(const std::vector<uint32_t>& indices) {
  std::vector<Triangle> t;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) t.push_back({indices[i], indices[i + 1], indices[i + 2]});
  return t;
}

// Every triangle once, as it was wound; chunks back to back over the whole list, none
// above the limit, each bounding its own vertices, in order along the long axis.
void ExpectChunksOf(const MeshData& mesh, size_t maxTriangles, int longAxis) {
  std::vector<uint32_t> indices = mesh.indices;
  const std::vector<MeshChunk> chunks = SplitIntoChunks(mesh.positions, indices, maxTriangles);
  std::vector<Triangle> before = Triangles(mesh.indices), after = Triangles(indices);
  // Splitting may change the order of triangles, so both lists are sorted before they are
  // compared.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after);

  // The division rounds up: 8192 triangles at a limit of 1000 give 9 chunks.
  ASSERT_EQ(chunks.size(), (mesh.TriangleCount() + maxTriangles - 1) / maxTriangles);
  uint32_t next = 0;
  float lastCentre = -1e30f;
  for (const MeshChunk& c : chunks) {
    EXPECT_EQ(c.firstIndex, next);
    EXPECT_EQ(c.indexCount % 3, 0u);
    EXPECT_LE(c.indexCount / 3, maxTriangles);
    EXPECT_GT(c.indexCount, 0u);
    next = c.firstIndex + c.indexCount;
    for (uint32_t i = c.firstIndex; i < next; ++i) {
      const Vec3& p = mesh.positions[indices[i]];
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, c.lo)) && glm::all(glm::lessThanEqual(p, c.hi)));
    }
    const float centre = (c.lo[longAxis] + c.hi[longAxis]) * 0.5f;
    EXPECT_GT(centre, lastCentre);
    lastCentre = centre;
  }
  EXPECT_EQ(next, indices.size());
}

TEST(MeshChunksTest, ALongMeshIsCutAlongItsLongestAxis) {
  std::string error;
  // 2 x 64 x 64 triangles; long along z, then (rotated by its size) along x.
  const MeshHandle alongZ = MeshLibrary::Build(Json{{"shape", "plane"}, {"size", {4, 200}}, {"subdivisions", 64}}, error);
  const MeshHandle alongX = MeshLibrary::Build(Json{{"shape", "plane"}, {"size", {300, 2}}, {"subdivisions", 64}}, error);
  ASSERT_TRUE(alongZ && alongX) << error;
  // The last limit is one below the 8192 triangles, so a second chunk is needed.
  for (size_t limit : {512u, 1000u, 8191u}) {
    SCOPED_TRACE(limit);
    ExpectChunksOf(*alongZ, limit, 2);
    ExpectChunksOf(*alongX, limit, 0);
  }
}

TEST(MeshChunksTest, SmallOrBrokenMeshesAreLeftAsTheyAre) {
  std::string error;
  const MeshHandle box = MeshLibrary::Build(Json{{"shape", "box"}}, error);
  ASSERT_TRUE(box) << error;
  std::vector<uint32_t> indices = box->indices;
  // A limit equal to the triangle count needs no cut, so even the order of the indices must
  // survive.
  const std::vector<MeshChunk> one = SplitIntoChunks(box->positions, indices, box->TriangleCount());
  EXPECT_EQ(indices, box->indices);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].indexCount, box->indices.size());
  EXPECT_EQ(one[0].lo, box->boundsMin);
  EXPECT_EQ(one[0].hi, box->boundsMax);

  std::vector<uint32_t> outOfRange = {0, 1, 99};
  EXPECT_TRUE(SplitIntoChunks(box->positions, outOfRange, 1).empty());
  std::vector<uint32_t> none;
  EXPECT_TRUE(SplitIntoChunks(box->positions, none, 1).empty());
}

}  // namespace
