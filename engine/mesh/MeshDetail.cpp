#include "engine/mesh/MeshDetail.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace engine {

namespace {

constexpr int kSizes = 5;   // cells of 2, 4, .. 32 typical edges
constexpr int kLevels = 7;  // error budgets: flat only, then 1/64 .. 1/2 of the typical edge
constexpr float kCoarsestBudget = 0.5f;
constexpr int kCellBits = 18;  // three axes and a normal bin (8 bits) in one 64-bit key
constexpr float kFlat = 1e-4f;  // of the typical edge: an error this small is rounding
constexpr uint64_t kCellsPerAxis = 1u << kCellBits;
constexpr int kNormalBins = 16;  // per side of the octahedral map of directions: bins of about 11 degrees
constexpr float kSameNormal = 0.98f;  // cosine: vertices whose normals differ more do not merge

// The vertices that never move: on an open edge (an edge of one triangle), used by
// more than one chunk, or at a position another vertex also has.
std::vector<uint8_t> FixedVertices(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
                                   const std::vector<MeshChunk>& chunks) {
  std::vector<uint8_t> fixed(positions.size(), 0);
  std::vector<uint64_t> edges;
  edges.reserve(indices.size());
  for (size_t t = 0; t + 2 < indices.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      const uint64_t a = indices[t + k], b = indices[t + (k + 1) % 3];
      edges.push_back(std::min(a, b) << 32 | std::max(a, b));
    }
  std::sort(edges.begin(), edges.end());
  for (size_t i = 0; i < edges.size();) {
    size_t j = i + 1;
    while (j < edges.size() && edges[j] == edges[i]) ++j;
    if (j - i == 1) fixed[edges[i] >> 32] = fixed[edges[i] & 0xffffffffu] = 1;
    i = j;
  }

  std::vector<int32_t> owner(positions.size(), -1);
  for (size_t c = 0; c < chunks.size(); ++c)
    for (uint32_t i = chunks[c].firstIndex; i < chunks[c].firstIndex + chunks[c].indexCount; ++i) {
      int32_t& o = owner[indices[i]];
      if (o < 0) o = static_cast<int32_t>(c);
      else if (o != static_cast<int32_t>(c)) fixed[indices[i]] = 1;
    }

  std::vector<uint32_t> order(positions.size());
  std::iota(order.begin(), order.end(), 0u);
  auto less = [&](uint32_t a, uint32_t b) {
    const Vec3 &p = positions[a], &q = positions[b];
    return p.x != q.x ? p.x < q.x : (p.y != q.y ? p.y < q.y : p.z < q.z);
  };
  std::sort(order.begin(), order.end(), less);
  for (size_t i = 0; i + 1 < order.size(); ++i)
    if (positions[order[i]] == positions[order[i + 1]]) fixed[order[i]] = fixed[order[i + 1]] = 1;
  return fixed;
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
// cluster is a cell's vertices that face alike (one normal bin); it is drawn at its
// vertex nearest the mean of its vertices (the lowest index of equals), so every chunk
// agrees. A fixed vertex is in none, and one whose normal is too far from the chosen
// vertex's stays where it is.
struct Clusters {
  std::vector<std::vector<uint32_t>> to;     // per size, where each vertex goes
  std::vector<std::vector<float>> moved;     // per size, how far it goes off its triangles' planes
  std::vector<std::vector<float>> error;     // per size, the most any vertex of its cluster goes
};

Clusters ClusterAllSizes(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                         const std::vector<uint8_t>& fixed, const std::vector<uint32_t>& indices,
                         const std::vector<Vec3>& planes, const Vec3& origin, float base) {
  const size_t n = positions.size();
  std::vector<glm::uvec3> finest(n);
  for (size_t v = 0; v < n; ++v) {
    const Vec3 c = glm::clamp(glm::floor((positions[v] - origin) / (2 * base)), Vec3(0), Vec3(kCellsPerAxis - 1));
    finest[v] = glm::uvec3(c);
  }
  std::vector<Vec3> unit(normals.size());
  std::vector<uint64_t> bins(n, 0);
  for (size_t v = 0; v < normals.size(); ++v) {
    unit[v] = Normalized(normals[v]);
    bins[v] = NormalBin(unit[v]) << (3 * kCellBits);
  }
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
      if (fixed[v]) continue;
      const glm::uvec3 c = finest[v] >> glm::uvec3(static_cast<unsigned>(size));
      cells.emplace_back(bins[v] | uint64_t{c.x} | uint64_t{c.y} << kCellBits | uint64_t{c.z} << (2 * kCellBits), v);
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
      for (size_t k = i; k < j; ++k) {
        const uint32_t v = cells[k].second;
        if (unit.empty() || glm::dot(unit[v], unit[best]) >= kSameNormal) to[v] = best;
      }
      i = j;
    }
    for (size_t t = 0; t < planes.size(); ++t)
      for (int k = 0; k < 3; ++k) {
        const uint32_t v = indices[t * 3 + k];
        moved[v] = std::max(moved[v], std::abs(glm::dot(planes[t], positions[to[v]] - positions[v])));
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
                           const std::vector<uint32_t>& indices, const std::vector<MeshChunk>& chunks) {
  MeshDetail detail;
  if (!normals.empty() && normals.size() != positions.size()) return detail;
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
  Vec3 lo = positions[indices[0]], hi = lo;
  for (uint32_t i : indices) lo = glm::min(lo, positions[i]), hi = glm::max(hi, positions[i]);
  // Each triangle's plane, for how far its corners move off it.
  std::vector<Vec3> planes(indices.size() / 3);
  for (size_t t = 0; t < planes.size(); ++t) {
    const Vec3& a = positions[indices[t * 3]];
    const Vec3 n = glm::cross(positions[indices[t * 3 + 1]] - a, positions[indices[t * 3 + 2]] - a);
    const float len = glm::length(n);
    planes[t] = len > 0 ? n / len : Vec3(0);
  }
  const Clusters clusters =
      ClusterAllSizes(positions, normals, FixedVertices(positions, indices, chunks), indices, planes, lo, base);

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
      if (error <= base * kFlat) error = 0;  // rounding off a plane the vertex stayed in
      if (count > 0 && count * 10 <= static_cast<size_t>(chunk.indexCount) * 9)
        detail.chunks[c].push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(count), error});
      else
        detail.indices.resize(first);
    }
  }
  for (std::vector<ChunkDetail>& versions : detail.chunks) KeepUseful(versions);
  return detail;
}

int ChooseDetail(const std::vector<ChunkDetail>& versions, float allowedError) {
  for (size_t i = 0; i < versions.size(); ++i)
    if (versions[i].error <= allowedError) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
