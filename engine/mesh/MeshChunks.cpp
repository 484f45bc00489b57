/*
 * Sorts a mesh's triangles along its longest axis and slices the sorted list into runs, each with
 * its own bounds. The caller's index list is rewritten in place, and the returned chunks refer to
 * that new order. Positions are never touched, so vertex numbers stay valid.
 */
#include "engine/mesh/MeshChunks.h"

#include <algorithm>
#include <numeric>

namespace engine {

namespace {
MeshChunk Bounded(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices, size_t first, size_t count) {
  MeshChunk c{static_cast<uint32_t>(first), static_cast<uint32_t>(count), Vec3(0), Vec3(0)};
  for (size_t i = first; i < first + count; ++i) {
    const Vec3& p = positions[indices[i]];
    // The first vertex starts the box; starting from the zero vector would stretch it to the
    // origin.
    c.lo = i == first ? p : glm::min(c.lo, p);
    c.hi = i == first ? p : glm::max(c.hi, p);
  }
  return c;
}
}  // namespace

std::vector<MeshChunk> SplitIntoChunks(const std::vector<Vec3>& positions, std::vector<uint32_t>& indices,
                                       size_t maxTriangles) {
  const size_t triangles = indices.size() / 3;
  if (indices.empty()) return {};
  // Must precede any call to Bounded, which reads positions without checking. A bad index gives no
  // chunks and leaves the list unchanged.
  const bool inRange = std::all_of(indices.begin(), indices.end(), [&](uint32_t i) { return i < positions.size(); });
  if (!inRange) return {};
  if (triangles <= std::max<size_t>(maxTriangles, 1) || indices.size() % 3 != 0)
    return {Bounded(positions, indices, 0, indices.size())};

  const MeshChunk whole = Bounded(positions, indices, 0, indices.size());
  const Vec3 size = whole.hi - whole.lo;
  // Ties go to x, then y.
  const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
  // Sums of three corner coordinates, three times the centre; skipping the division does not
  // change the order.
  std::vector<float> key(triangles);
  for (size_t t = 0; t < triangles; ++t)
    key[t] = positions[indices[t * 3]][axis] + positions[indices[t * 3 + 1]][axis] + positions[indices[t * 3 + 2]][axis];
  std::vector<uint32_t> order(triangles);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key[a] < key[b]; });
  std::vector<uint32_t> sorted(indices.size());
  for (size_t t = 0; t < triangles; ++t)
    std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(order[t]) * 3, 3, sorted.begin() + static_cast<std::ptrdiff_t>(t) * 3);
  indices.swap(sorted);

  // Chunks of equal size, none above the limit.
  const size_t count = (triangles + maxTriangles - 1) / maxTriangles;
  std::vector<MeshChunk> chunks;
  chunks.reserve(count);
  size_t first = 0;
  for (size_t c = 0; c < count; ++c) {
    // Multiplying before dividing spreads the remainder: 10 triangles with a limit of 4 make 3
    // chunks, ending at 3, 6 and 10, so their sizes are 3, 3 and 4.
    const size_t end = (triangles * (c + 1)) / count;
    chunks.push_back(Bounded(positions, indices, first * 3, (end - first) * 3));
    first = end;
  }
  return chunks;
}

}  // namespace engine
