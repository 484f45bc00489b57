#include "engine/mesh/MeshDetail.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace engine {

namespace {

constexpr int kSizes = 5;   // cells of 2, 4, .. 32 typical edges
constexpr int kLevels = 7;  // error budgets: none, then 1/64 .. 1/2 of the typical edge
constexpr float kCoarsestBudget = 0.5f;
constexpr int kCellBits = 18;  // three axes and a normal bin (8 bits) in one 64-bit key
constexpr float kFlat = 1e-4f;  // of the typical edge: an error this small is rounding
constexpr uint64_t kCellsPerAxis = 1u << kCellBits;
constexpr int kNormalBins = 16;  // per side of the octahedral map of directions: bins of about 11 degrees
constexpr float kSameNormal = 0.98f;  // cosine: vertices whose normals differ more do not merge
constexpr float kSameUv = 1e-5f;           // uv units
constexpr float kSameNormalShade = 1e-3f;  // radians: a smaller difference of normals is rounding

constexpr uint32_t kNone = ~0u;

// What each vertex may do. Fixed ones never move: used by more than one chunk, at a
// position another vertex also has (a hard edge), or where more than two open edges
// (edges of one triangle) meet. A vertex on the mesh's open rim knows its two
// neighbours along it: it may only slide along a straight stretch of the rim, so the
// rim keeps its exact shape (another mesh may continue there).
struct Roles {
  std::vector<uint8_t> fixed;
  std::vector<glm::uvec2> rim;  // the other ends of its open edges, kNone where there are none
  std::vector<uint32_t> run;    // the straight stretch of rim a rim vertex slides along (kNone: it may not)
  std::vector<float> along;     // where on its stretch, from the stretch's first vertex found
};

// Distance of `p` from the line through a and b.
float OffLine(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 d = b - a;
  const float len2 = glm::dot(d, d);
  if (!(len2 > 0)) return glm::length(p - a);
  const Vec3 off = p - a;
  return glm::length(off - d * (glm::dot(off, d) / len2));
}

// Splits the rim into straight stretches: runs of rim vertices that lie between their
// two neighbours on the line through them; the corners between (and fixed vertices) stay.
void FindStraightRuns(const std::vector<Vec3>& positions, float flat, Roles& roles) {
  const size_t n = positions.size();
  roles.run.assign(n, kNone);
  roles.along.assign(n, 0.0f);
  auto straight = [&](uint32_t v) {
    const glm::uvec2 r = roles.rim[v];
    if (roles.fixed[v] || r.x == kNone || r.x == r.y) return false;
    const Vec3 &p = positions[v], &a = positions[r.x], &b = positions[r.y];
    return glm::dot(a - p, b - p) < 0 && OffLine(p, a, b) <= flat;
  };
  std::vector<uint32_t> stack;
  uint32_t runs = 0;
  for (uint32_t start = 0; start < n; ++start) {
    if (roles.run[start] != kNone || !straight(start)) continue;
    const Vec3 dir = Normalized(positions[roles.rim[start].x] - positions[roles.rim[start].y]);
    roles.run[start] = runs;
    stack.assign(1, start);
    while (!stack.empty()) {
      const uint32_t v = stack.back();
      stack.pop_back();
      roles.along[v] = glm::dot(positions[v] - positions[start], dir);
      for (uint32_t w : {roles.rim[v].x, roles.rim[v].y})
        if (roles.run[w] == kNone && straight(w)) {
          roles.run[w] = runs;
          stack.push_back(w);
        }
    }
    ++runs;
  }
}

Roles RolesOf(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
              const std::vector<MeshChunk>& chunks) {
  Roles roles{std::vector<uint8_t>(positions.size(), 0), std::vector<glm::uvec2>(positions.size(), glm::uvec2(kNone)), {}, {}};
  std::vector<uint64_t> edges;
  edges.reserve(indices.size());
  for (size_t t = 0; t + 2 < indices.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      const uint64_t a = indices[t + k], b = indices[t + (k + 1) % 3];
      edges.push_back(std::min(a, b) << 32 | std::max(a, b));
    }
  std::sort(edges.begin(), edges.end());
  auto addRim = [&](uint32_t v, uint32_t other) {
    glm::uvec2& r = roles.rim[v];
    if (r.x == kNone) r.x = other;
    else if (r.y == kNone) r.y = other;
    else roles.fixed[v] = 1;
  };
  for (size_t i = 0; i < edges.size();) {
    size_t j = i + 1;
    while (j < edges.size() && edges[j] == edges[i]) ++j;
    if (j - i == 1) {
      const auto a = static_cast<uint32_t>(edges[i] >> 32), b = static_cast<uint32_t>(edges[i] & 0xffffffffu);
      addRim(a, b);
      addRim(b, a);
    }
    i = j;
  }
  for (glm::uvec2& r : roles.rim)
    if (r.x != kNone && r.y == kNone) r.y = r.x;

  std::vector<int32_t> owner(positions.size(), -1);
  for (size_t c = 0; c < chunks.size(); ++c)
    for (uint32_t i = chunks[c].firstIndex; i < chunks[c].firstIndex + chunks[c].indexCount; ++i) {
      int32_t& o = owner[indices[i]];
      if (o < 0) o = static_cast<int32_t>(c);
      else if (o != static_cast<int32_t>(c)) roles.fixed[indices[i]] = 1;
    }

  std::vector<uint32_t> order(positions.size());
  std::iota(order.begin(), order.end(), 0u);
  auto less = [&](uint32_t a, uint32_t b) {
    const Vec3 &p = positions[a], &q = positions[b];
    return p.x != q.x ? p.x < q.x : (p.y != q.y ? p.y < q.y : p.z < q.z);
  };
  std::sort(order.begin(), order.end(), less);
  for (size_t i = 0; i + 1 < order.size(); ++i)
    if (positions[order[i]] == positions[order[i + 1]]) roles.fixed[order[i]] = roles.fixed[order[i + 1]] = 1;
  return roles;
}

// A triangle's corners, for where its attributes would be at a point of its plane.
struct Corners {
  Vec3 p0, e1, e2;
  float d00, d01, d11, denom;
};

Corners CornersOf(const Vec3& a, const Vec3& b, const Vec3& c) {
  Corners k{a, b - a, c - a, 0, 0, 0, 0};
  k.d00 = glm::dot(k.e1, k.e1);
  k.d01 = glm::dot(k.e1, k.e2);
  k.d11 = glm::dot(k.e2, k.e2);
  k.denom = k.d00 * k.d11 - k.d01 * k.d01;
  return k;
}

// How far (world units) the shading moves when the triangle `k`'s corner `from` is
// drawn at the vertex `to` instead: its normal and uv against those the triangle's would have
// at that position (extended over the triangle's plane). A normal off by an angle a
// over a shift s tilts the surface as a bump of a s would; a uv off by d moves the
// texture by d times the world length of one uv unit.
float ShadingShift(const Corners& k, const uint32_t* corner, uint32_t from, uint32_t to,
                   const std::vector<Vec3>& positions, const std::vector<Vec3>& normals, const std::vector<Vec2>& uvs) {
  const Vec3 q = positions[to] - k.p0;
  const float shift = glm::length(positions[to] - positions[from]);  // the way the corner moves
  if (!(k.denom > 0)) return shift;
  const float d20 = glm::dot(q, k.e1), d21 = glm::dot(q, k.e2);
  const float b1 = (k.d11 * d20 - k.d01 * d21) / k.denom, b2 = (k.d00 * d21 - k.d01 * d20) / k.denom;
  const float b0 = 1 - b1 - b2;
  float off = 0;
  if (!normals.empty()) {
    const Vec3 n = normals[corner[0]] * b0 + normals[corner[1]] * b1 + normals[corner[2]] * b2;
    const float d = glm::length(Normalized(n) - Normalized(normals[to]));
    if (d > kSameNormalShade) off = std::max(off, d * shift);
  }
  if (!uvs.empty()) {
    const float d = glm::length(uvs[corner[0]] * b0 + uvs[corner[1]] * b1 + uvs[corner[2]] * b2 - uvs[to]);
    if (d > kSameUv) {
      // World length of one uv unit: the longest ratio along the triangle's edges.
      float perUv = 0;
      for (int e = 0; e < 3; ++e) {
        const float uvLen = glm::length(uvs[corner[(e + 1) % 3]] - uvs[corner[e]]);
        const float len = glm::length(positions[corner[(e + 1) % 3]] - positions[corner[e]]);
        perUv = uvLen > kSameUv ? std::max(perUv, len / uvLen) : perUv;
      }
      off = std::max(off, perUv > 0 ? d * perUv : shift);
    }
  }
  return std::min(off, shift);
}

// A bin of directions (octahedral map), so that a cell's vertices merge only with those facing alike.
uint64_t NormalBin(const Vec3& normal) {
  const float sum = std::abs(normal.x) + std::abs(normal.y) + std::abs(normal.z);
  if (!(sum > 0)) return 0;
  Vec2 p(normal.x / sum, normal.y / sum);
  if (normal.z < 0) p = Vec2((1 - std::abs(p.y)) * (p.x >= 0 ? 1.0f : -1.0f), (1 - std::abs(p.x)) * (p.y >= 0 ? 1.0f : -1.0f));
  auto bin = [](float t) { return std::min(static_cast<uint64_t>((t * 0.5f + 0.5f) * kNormalBins), uint64_t{kNormalBins - 1}); };
  return bin(p.x) * kNormalBins + bin(p.y);
}

float MedianEdge(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices) {
  std::vector<float> lengths;
  lengths.reserve(indices.size());
  for (size_t t = 0; t + 2 < indices.size(); t += 3)
    for (int k = 0; k < 3; ++k)
      lengths.push_back(glm::length(positions[indices[t + (k + 1) % 3]] - positions[indices[t + k]]));
  const auto mid = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
  std::nth_element(lengths.begin(), mid, lengths.end());
  return *mid;
}

// Clusters on the grids of cells 2, 4, .. 2^kSizes typical edges from the mesh's
// lowest corner, nested (each cell lies in one cell of the next size). At each size a
// cluster is a cell's vertices that face alike (one normal bin), rim vertices apart;
// it is drawn at its vertex nearest the mean of its vertices (the lowest index of
// equals), so every chunk agrees. A fixed vertex is in none; one whose normal is too
// far from the chosen vertex's, or on the rim and not on a straight stretch with it,
// stays where it is.
//
// How far a vertex moves is how far it goes off the planes of its triangles, or how
// far the shading moves (ShadingShift) where that is more.
struct Clusters {
  std::vector<std::vector<uint32_t>> to;  // per size, where each vertex goes
  std::vector<std::vector<float>> moved;  // per size, how far it moves (above)
  std::vector<std::vector<float>> error;  // per size, the most any vertex of its cluster moves
};

Clusters ClusterAllSizes(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                         const std::vector<Vec2>& uvs, const Roles& roles, const std::vector<uint32_t>& indices,
                         const std::vector<Vec3>& planes, const Vec3& origin, float base) {
  const size_t n = positions.size();
  std::vector<glm::uvec3> finest(n);
  for (size_t v = 0; v < n; ++v) {
    const Vec3 c = glm::clamp(glm::floor((positions[v] - origin) / (2 * base)), Vec3(0), Vec3(kCellsPerAxis - 1));
    finest[v] = glm::uvec3(c);
  }
  std::vector<Vec3> unit(normals.size());
  std::vector<uint64_t> kind(n, 0);  // the key's bits beside the cell: normal bin, on the rim
  for (size_t v = 0; v < n; ++v) {
    if (!normals.empty()) {
      unit[v] = Normalized(normals[v]);
      kind[v] = NormalBin(unit[v]) << (3 * kCellBits);
    }
  }
  std::vector<Corners> corners(planes.size());
  for (size_t t = 0; t < planes.size(); ++t)
    corners[t] = CornersOf(positions[indices[t * 3]], positions[indices[t * 3 + 1]], positions[indices[t * 3 + 2]]);

  Clusters out;
  std::vector<std::pair<uint64_t, uint32_t>> cells;
  cells.reserve(n);
  for (int size = 0; size < kSizes; ++size) {
    std::vector<uint32_t>& to = out.to.emplace_back(n);
    std::vector<float>& moved = out.moved.emplace_back(n, 0.0f);
    std::vector<float>& error = out.error.emplace_back(n, 0.0f);
    cells.clear();
    for (uint32_t v = 0; v < n; ++v) {
      to[v] = v;
      if (roles.fixed[v]) continue;
      if (roles.rim[v].x != kNone) {
        // Along its straight stretch only, in cells of the same lengths.
        if (roles.run[v] == kNone) continue;
        const auto c = static_cast<uint64_t>(std::clamp(roles.along[v] / (2 * base) + float(kCellsPerAxis / 2), 0.0f,
                                                        float(kCellsPerAxis - 1))) >> size;
        cells.emplace_back(uint64_t{1} << 63 | uint64_t{roles.run[v]} << kCellBits | c, v);
        continue;
      }
      const glm::uvec3 c = finest[v] >> glm::uvec3(static_cast<unsigned>(size));
      cells.emplace_back(kind[v] | uint64_t{c.x} | uint64_t{c.y} << kCellBits | uint64_t{c.z} << (2 * kCellBits), v);
    }
    std::sort(cells.begin(), cells.end());
    for (size_t i = 0; i < cells.size();) {
      size_t j = i;
      Vec3 mean(0);
      while (j < cells.size() && cells[j].first == cells[i].first) mean += positions[cells[j++].second];
      mean /= static_cast<float>(j - i);
      uint32_t best = cells[i].second;
      float bestD = glm::dot(positions[best] - mean, positions[best] - mean);
      for (size_t k = i + 1; k < j; ++k) {
        const Vec3 off = positions[cells[k].second] - mean;
        const float d = glm::dot(off, off);
        if (d < bestD) best = cells[k].second, bestD = d;
      }
      const Vec3& at = positions[best];
      auto fits = [&](uint32_t v) { return unit.empty() || glm::dot(unit[v], unit[best]) >= kSameNormal; };
      if (cells[i].first >> 63) {
        // A stretch of rim folds up whole or not at all, so its edges never double back.
        bool all = true;
        for (size_t k = i; k < j && all; ++k) {
          const uint32_t v = cells[k].second;
          const glm::uvec2 rim = roles.rim[v];
          all = fits(v) && std::max(OffLine(at, positions[v], positions[rim.x]),
                                    OffLine(at, positions[v], positions[rim.y])) <= base * kFlat;
        }
        for (size_t k = i; k < j && all; ++k) to[cells[k].second] = best;
      } else {
        for (size_t k = i; k < j; ++k)
          if (fits(cells[k].second)) to[cells[k].second] = best;
      }
      i = j;
    }
    for (size_t t = 0; t < planes.size(); ++t)
      for (int k = 0; k < 3; ++k) {
        const uint32_t v = indices[t * 3 + k];
        if (to[v] == v) continue;
        const float off = std::abs(glm::dot(planes[t], positions[to[v]] - positions[v]));
        moved[v] = std::max({moved[v], off, ShadingShift(corners[t], &indices[t * 3], v, to[v], positions, normals, uvs)});
      }
    for (size_t i = 0; i < cells.size();) {
      size_t j = i;
      float worst = 0;
      while (j < cells.size() && cells[j].first == cells[i].first) worst = std::max(worst, moved[cells[j++].second]);
      for (size_t k = i; k < j; ++k) error[cells[k].second] = worst;
      i = j;
    }
  }
  return out;
}

// Keeps the versions worth choosing: fewest triangles first, each closer than all smaller ones.
void KeepUseful(std::vector<ChunkDetail>& versions) {
  std::sort(versions.begin(), versions.end(), [](const ChunkDetail& a, const ChunkDetail& b) {
    return a.indexCount != b.indexCount ? a.indexCount < b.indexCount : a.error < b.error;
  });
  std::vector<ChunkDetail> kept;
  for (const ChunkDetail& v : versions)
    if (kept.empty() || v.error < kept.back().error) kept.push_back(v);
  versions.swap(kept);
}

}  // namespace

MeshDetail BuildMeshDetail(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                           const std::vector<Vec2>& uvs, const std::vector<uint32_t>& indices,
                           const std::vector<MeshChunk>& chunks) {
  MeshDetail detail;
  if ((!normals.empty() && normals.size() != positions.size()) || (!uvs.empty() && uvs.size() != positions.size()))
    return detail;
  if (indices.size() % 3 != 0 || indices.size() / 3 < kMinDetailTriangles || chunks.empty()) return detail;
  if (std::any_of(indices.begin(), indices.end(), [&](uint32_t i) { return i >= positions.size(); })) return detail;
  uint32_t next = 0;
  for (const MeshChunk& c : chunks) {
    if (c.firstIndex != next || c.indexCount % 3 != 0) return detail;
    next += c.indexCount;
  }
  if (next != indices.size()) return detail;

  const float base = MedianEdge(positions, indices);
  if (!(base > 0) || !std::isfinite(base)) return detail;
  Vec3 lo = positions[indices[0]];
  for (uint32_t i : indices) lo = glm::min(lo, positions[i]);
  // Each triangle's plane, for how far its corners move off it.
  std::vector<Vec3> planes(indices.size() / 3);
  for (size_t t = 0; t < planes.size(); ++t) {
    const Vec3& a = positions[indices[t * 3]];
    const Vec3 n = glm::cross(positions[indices[t * 3 + 1]] - a, positions[indices[t * 3 + 2]] - a);
    const float len = glm::length(n);
    planes[t] = len > 0 ? n / len : Vec3(0);
  }
  Roles roles = RolesOf(positions, indices, chunks);
  FindStraightRuns(positions, base * kFlat, roles);
  // Only a triangle with a corner that may move can go; where too few of a chunk's may,
  // no version of it could save a tenth (shapes whose hard edges fix every vertex).
  auto mayMove = [&](uint32_t v) { return !roles.fixed[v] && (roles.rim[v].x == kNone || roles.run[v] != kNone); };
  const bool worthIt = std::any_of(chunks.begin(), chunks.end(), [&](const MeshChunk& c) {
    uint32_t movable = 0;
    for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 3)
      movable += mayMove(indices[i]) || mayMove(indices[i + 1]) || mayMove(indices[i + 2]);
    return movable * 30 >= c.indexCount;  // a tenth of the chunk's triangles, three indices each
  });
  if (!worthIt) return detail;
  const Clusters clusters = ClusterAllSizes(positions, normals, uvs, roles, indices, planes, lo, base);

  // One version per error budget: each vertex in its largest cluster within the budget.
  std::vector<uint32_t> to(positions.size());
  std::vector<float> moved(positions.size());
  detail.chunks.resize(chunks.size());
  for (int level = 0; level < kLevels; ++level) {
    const float budget = level == 0 ? base * kFlat : base * kCoarsestBudget / static_cast<float>(1 << (kLevels - 1 - level));
    for (uint32_t v = 0; v < positions.size(); ++v) {
      to[v] = v;
      moved[v] = 0;
      for (int size = kSizes - 1; size >= 0; --size)
        if (clusters.error[size][v] <= budget) {
          to[v] = clusters.to[size][v];
          moved[v] = clusters.moved[size][v];
          break;
        }
    }
    for (size_t c = 0; c < chunks.size(); ++c) {
      const MeshChunk& chunk = chunks[c];
      const size_t first = detail.indices.size();
      float error = 0;
      for (uint32_t i = chunk.firstIndex; i < chunk.firstIndex + chunk.indexCount; i += 3) {
        const uint32_t a = to[indices[i]], b = to[indices[i + 1]], d = to[indices[i + 2]];
        error = std::max({error, moved[indices[i]], moved[indices[i + 1]], moved[indices[i + 2]]});
        if (a != b && b != d && a != d) detail.indices.insert(detail.indices.end(), {a, b, d});
      }
      const size_t count = detail.indices.size() - first;
      if (error <= base * kFlat) error = 0;  // rounding: the same surface, shaded the same
      if (count > 0 && count * 10 <= static_cast<size_t>(chunk.indexCount) * 9)
        detail.chunks[c].push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(count), error});
      else
        detail.indices.resize(first);
    }
  }
  for (std::vector<ChunkDetail>& versions : detail.chunks) KeepUseful(versions);
  return detail;
}

DrawLayout ChunkForDrawing(const MeshData& mesh, size_t chunkTriangles) {
  DrawLayout out{mesh.indices, {}, {}};
  if (mesh.TriangleCount() > chunkTriangles)
    out.chunks = SplitIntoChunks(mesh.positions, out.indices, chunkTriangles);
  else if (mesh.TriangleCount() >= kMinDetailTriangles)
    out.chunks = SplitIntoChunks(mesh.positions, out.indices, mesh.TriangleCount());  // one chunk, with its bounds
  return out;
}

void AddDetail(DrawLayout& layout, const MeshData& mesh) {
  MeshDetail detail = BuildMeshDetail(mesh.positions, mesh.normals, mesh.uvs, layout.indices, layout.chunks);
  if (detail.Empty()) return;
  const auto offset = static_cast<uint32_t>(layout.indices.size());
  layout.indices.insert(layout.indices.end(), detail.indices.begin(), detail.indices.end());
  for (std::vector<ChunkDetail>& versions : detail.chunks)
    for (ChunkDetail& v : versions) v.firstIndex += offset;
  layout.detail = std::move(detail.chunks);
}

DrawLayout LayOutForDrawing(const MeshData& mesh, size_t chunkTriangles) {
  DrawLayout out = ChunkForDrawing(mesh, chunkTriangles);
  AddDetail(out, mesh);
  return out;
}

int ChooseDetail(const std::vector<ChunkDetail>& versions, float allowedError) {
  for (size_t i = 0; i < versions.size(); ++i)
    if (versions[i].error <= allowedError) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
