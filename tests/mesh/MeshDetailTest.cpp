/*
 * Checks the coarser versions that BuildMeshDetail makes for each chunk of a mesh, and how
 * ChooseDetail picks among them. A mesh is split into chunks first and the detail is built from
 * the reordered indices. The tests then put a surface together from any mix of versions and
 * compare its rim with the full one, since a gap between neighbouring chunks would show up as
 * extra rim. Further tests cover the error value, refused input and the choice by allowed error.
 */
#include "engine/mesh/MeshDetail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ChannelMesh.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/platform/Json.h"

using namespace engine;

namespace {

struct Detailed {
  std::vector<uint32_t> indices;  // the full detail, in chunk order
  std::vector<MeshChunk> chunks;
  MeshDetail detail;
};

Detailed WithDetail(const MeshData& mesh, size_t chunkTriangles) {
  Detailed d{mesh.indices, {}, {}};
  // The split reorders d.indices, so it must come before the detail is built, which needs indices
  // and chunk ranges that agree.
  d.chunks = SplitIntoChunks(mesh.positions, d.indices, chunkTriangles);
  d.detail = BuildMeshDetail(mesh.positions, mesh.normals, mesh.uvs, d.indices, d.chunks);
  return d;
}

// The triangles drawn when chunk c is drawn at version pick(c) (-1: full detail).
template <class Pick>
std::vector<uint32_t> Assemble(const Detailed& d, Pick pick) {
  std::vector<uint32_t> out;
  for (size_t c = 0; c < d.chunks.size(); ++c) {
    // The callback also gets the number of versions the chunk has, n, and must return -1 to n - 1.
    // Version 0 is the coarsest.
    const int v = pick(c, static_cast<int>(d.detail.chunks[c].size()));
    const std::vector<uint32_t>& from = v < 0 ? d.indices : d.detail.indices;
    const uint32_t first = v < 0 ? d.chunks[c].firstIndex : d.detail.chunks[c][static_cast<size_t>(v)].firstIndex;
    const uint32_t count = v < 0 ? d.chunks[c].indexCount : d.detail.chunks[c][static_cast<size_t>(v)].indexCount;
    out.insert(out.end(), from.begin() + first, from.begin() + first + count);
  }
  return out;
}

// The surface's rim: directed edges not matched by the reverse edge of a neighbour.
std::vector<std::pair<uint32_t, uint32_t>> Rim(const std::vector<uint32_t>& triangles) {
  // An edge is stored with its smaller vertex first and counts +1 when walked that way, -1 the
  // other way. Two neighbours wound alike walk their shared edge in opposite directions, so 3 to 7
  // and 7 to 3 cancel to 0; a rim edge is left at 1 or -1.
  std::map<std::pair<uint32_t, uint32_t>, int> net;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = triangles[t + k], b = triangles[t + (k + 1) % 3];
      if (a < b) ++net[{a, b}];
      else --net[{b, a}];
    }
  std::vector<std::pair<uint32_t, uint32_t>> rim;
  for (const auto& [edge, n] : net) {
    // A net of 2 would mean two triangles walk the edge in the same direction.
    EXPECT_LE(std::abs(n), 1) << "an edge of several triangles facing the same way";
    if (n != 0) rim.push_back(edge);
  }
  return rim;
}

float DistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 d = b - a;
  // Projects p onto the line and clamps to the ends. The points a and b must differ, or this
  // divides by zero.
  const float t = std::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.0f, 1.0f);
  return glm::length(p - (a + d * t));
}

// The same rim as `original` (whose edges it may join where they run straight on): a
// crack between chunks would add edges across the surface.
void ExpectSameRim(const MeshData& mesh, const std::vector<std::pair<uint32_t, uint32_t>>& rim,
                   const std::vector<std::pair<uint32_t, uint32_t>>& original) {
  auto length = [&](const std::vector<std::pair<uint32_t, uint32_t>>& edges) {
    double sum = 0;
    for (const auto& [a, b] : edges) sum += glm::length(mesh.positions[a] - mesh.positions[b]);
    return sum;
  };
  // Joining straight edges keeps the total length, while a crack adds the length of its sides.
  EXPECT_NEAR(length(rim), length(original), 1e-3 * length(original));
  for (const auto& [a, b] : rim) {
    // Points inside the edge are tested because both ends can lie on the rim while the edge cuts
    // across the surface.
    for (float t : {0.25f, 0.5f, 0.75f}) {
      const Vec3 p = glm::mix(mesh.positions[a], mesh.positions[b], t);
      float nearest = 1e30f;
      for (const auto& [c, d] : original)
        nearest = std::min(nearest, DistanceToSegment(p, mesh.positions[c], mesh.positions[d]));
      ASSERT_LT(nearest, 1e-3f) << "rim edge " << a << "-" << b << " leaves the rim";
    }
  }
}

size_t TriangleCountOf(const std::vector<uint32_t>& indices) { return indices.size() / 3; }

TEST(MeshDetailTest, CoarserChunksReuseTheVerticesAndMeetTheirNeighboursAtAnyMix) {
  const auto channel = testsupport::ChannelMesh();
  const Detailed d = WithDetail(*channel, 300);
  ASSERT_EQ(d.detail.chunks.size(), d.chunks.size());
  ASSERT_FALSE(d.detail.Empty());

  for (const std::vector<ChunkDetail>& versions : d.detail.chunks)
    for (size_t v = 0; v < versions.size(); ++v) {
      if (v > 0) {
        // Versions run from coarsest to finest, so each has more triangles and a smaller error
        // than the one before.
        EXPECT_GT(versions[v].indexCount, versions[v - 1].indexCount);
        EXPECT_LT(versions[v].error, versions[v - 1].error);
      }
      for (uint32_t i = versions[v].firstIndex; i < versions[v].firstIndex + versions[v].indexCount; i += 3) {
        const uint32_t a = d.detail.indices[i], b = d.detail.indices[i + 1], c = d.detail.indices[i + 2];
        ASSERT_LT(std::max({a, b, c}), channel->positions.size());
        // Merging vertices can fold a triangle into a line; such triangles must have been dropped.
        EXPECT_TRUE(a != b && b != c && a != c);
      }
    }

  const auto rim = Rim(d.indices);
  // A chunk without coarser versions falls back to -1, full detail. The last mix gives neighbours
  // different versions: with n = 3, chunks 0 to 3 get -1, 0, 1 and 2.
  const std::vector<std::pair<std::string, std::vector<uint32_t>>> mixes = {
      {"coarsest everywhere", Assemble(d, [](size_t, int n) { return n > 0 ? 0 : -1; })},
      {"closest everywhere", Assemble(d, [](size_t, int n) { return n - 1; })},
      {"coarsest and full by turns", Assemble(d, [](size_t c, int n) { return c % 2 && n > 0 ? 0 : -1; })},
      {"a different one in each", Assemble(d, [](size_t c, int n) { return static_cast<int>((c * 5) % (n + 1)) - 1; })},
  };
  for (const auto& [name, triangles] : mixes) {
    SCOPED_TRACE(name);
    ExpectSameRim(*channel, Rim(triangles), rim);
    EXPECT_LT(TriangleCountOf(triangles), TriangleCountOf(d.indices));
  }
  // The straight half lies flat along the channel: it folds up into a few triangles a row.
  EXPECT_LT(TriangleCountOf(mixes[0].second) * 2, TriangleCountOf(d.indices));
}

TEST(MeshDetailTest, AFlatGridFoldsUpToItsRimWithoutError) {
  std::string error;
  const MeshHandle grid = MeshLibrary::Build(Json{{"shape", "plane"}, {"size", {10, 10}}, {"subdivisions", 32}}, error);
  ASSERT_TRUE(grid) << error;
  // The limit is the whole grid of 2 * 32 * 32 = 2048 triangles, so there is one chunk and no
  // border with a neighbour.
  const Detailed d = WithDetail(*grid, grid->TriangleCount());
  ASSERT_EQ(d.detail.chunks.size(), 1u);
  ASSERT_FALSE(d.detail.chunks[0].empty());
  const ChunkDetail& coarsest = d.detail.chunks[0].front();
  EXPECT_EQ(d.detail.chunks[0].size(), 1u);  // nothing finer is worth keeping beside an exact one
  EXPECT_EQ(coarsest.error, 0.0f);
  // The rim's 128 edges stay; little more than one triangle on each is left.
  EXPECT_LT(coarsest.indexCount / 3, 200u);
  // Still the whole square, once: every triangle faces the way the grid's do and their areas add up to it.
  const Vec3 facing = glm::cross(grid->positions[grid->indices[1]] - grid->positions[grid->indices[0]],
                                 grid->positions[grid->indices[2]] - grid->positions[grid->indices[0]]);
  float area = 0;
  for (uint32_t i = coarsest.firstIndex; i < coarsest.firstIndex + coarsest.indexCount; i += 3) {
    const Vec3 &a = grid->positions[d.detail.indices[i]], &b = grid->positions[d.detail.indices[i + 1]],
               &c = grid->positions[d.detail.indices[i + 2]];
    const Vec3 n = glm::cross(b - a, c - a);
    // Area alone cannot reveal a triangle that was turned over, because the length below is
    // positive either way.
    EXPECT_GT(glm::dot(n, facing), 0.0f);
    // The cross product is as long as twice the triangle's area. The sum must come to 10 * 10 =
    // 100.
    area += 0.5f * glm::length(n);
  }
  EXPECT_NEAR(area, 100.0f, 0.01f);
}

// A flat grid shaded as if it were curved (its normals lean across it): merging its
// vertices moves the light over it, and that counts as error, however flat it is.
TEST(MeshDetailTest, NormalsThatLeanMakeAFlatGridsMergesCount) {
  std::string error;
  const MeshHandle flat = MeshLibrary::Build(Json{{"shape", "plane"}, {"size", {10, 10}}, {"subdivisions", 32}}, error);
  ASSERT_TRUE(flat) << error;
  // A copy, so the normals of the mesh behind the handle stay as they are.
  MeshData leaning = *flat;
  // The lean grows with the square of x, reaching 0.015 * 25 = 0.375 at x = 5 before normalizing.
  // Blending two distant normals in a straight line therefore misses those between them.
  for (size_t v = 0; v < leaning.positions.size(); ++v)
    leaning.normals[v] = Normalized(Vec3(0.015f * leaning.positions[v].x * leaning.positions[v].x, 1, 0));
  const Detailed d = WithDetail(leaning, leaning.TriangleCount());
  ASSERT_FALSE(d.detail.chunks[0].empty());
  for (const ChunkDetail& v : d.detail.chunks[0]) EXPECT_GT(v.error, 0.0f) << v.indexCount / 3 << " triangles";
}

TEST(MeshDetailTest, SmallOrBrokenMeshesGetNoCoarserVersions) {
  std::string error;
  const MeshHandle box = MeshLibrary::Build(Json{{"shape", "box"}}, error);
  const MeshHandle sphere = MeshLibrary::Build(Json{{"shape", "sphere"}, {"segments", 16}}, error);
  ASSERT_TRUE(box && sphere) << error;
  EXPECT_TRUE(WithDetail(*box, 512).detail.Empty());

  std::vector<uint32_t> outOfRange = sphere->indices;
  // The vertex count is the first index out of range.
  outOfRange[4] = static_cast<uint32_t>(sphere->positions.size());
  const std::vector<MeshChunk> whole = {{0, static_cast<uint32_t>(outOfRange.size()), Vec3(-1), Vec3(1)}};
  EXPECT_TRUE(BuildMeshDetail(sphere->positions, sphere->normals, sphere->uvs, outOfRange, whole).Empty());
  // This chunk covers only half of the index list; chunks that leave triangles out are refused.
  const std::vector<MeshChunk> half = {{0, static_cast<uint32_t>(sphere->indices.size() / 2), Vec3(-1), Vec3(1)}};
  EXPECT_TRUE(BuildMeshDetail(sphere->positions, sphere->normals, sphere->uvs, sphere->indices, half).Empty());
  // Normals must come one per vertex; three are too few for the sphere.
  const std::vector<Vec3> tooFewNormals(3, Vec3(0, 1, 0));
  EXPECT_TRUE(BuildMeshDetail(sphere->positions, tooFewNormals, sphere->uvs, sphere->indices, whole).Empty());
}

TEST(MeshDetailTest, TheCoarsestVersionWithinTheAllowedErrorIsChosen) {
  // Each entry holds first index, index count and error, coarsest first. The ranges lie back to
  // back: 300 + 600 = 900.
  const std::vector<ChunkDetail> versions = {{0, 300, 0.4f}, {300, 600, 0.1f}, {900, 900, 0.0f}};
  const struct {
    float allowed;
    int chosen;
  } cases[] = {{1.0f, 0}, {0.4f, 0}, {0.39f, 1}, {0.1f, 1}, {0.05f, 2}, {0.0f, 2}, {-0.1f, -1}};
  // An error equal to the allowance still passes: 0.4 takes version 0, while 0.39 has to go on to
  // version 1. Below zero not even the exact version fits, and -1 stands for none.
  for (const auto& c : cases) EXPECT_EQ(ChooseDetail(versions, c.allowed), c.chosen) << c.allowed;
  EXPECT_EQ(ChooseDetail({}, 1.0f), -1);
  EXPECT_EQ(ChooseDetail({{0, 3, 0.2f}}, 0.1f), -1);
}

}  // namespace
