/*
 * Computes a mesh's bounding box and checks that its arrays fit together.
 */
#include "engine/mesh/MeshData.h"

#include <algorithm>
#include <cmath>

namespace engine {

void MeshData::ComputeBounds() {
  if (positions.empty()) {
    boundsMin = boundsMax = Vec3(0);
    return;
  }
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  boundsMin = boundsMax = positions.front();
  for (const Vec3& p : positions) {
    boundsMin = glm::min(boundsMin, p);
    boundsMax = glm::max(boundsMax, p);
  }
}

bool MeshData::IsValid(std::string* why) const {
  // Checks stop at the first failure, and the reason is written only if the caller passed a
  // string.
  auto fail = [why](const char* w) {
    if (why) *why = w;
    return false;
  };
  if (positions.empty() || indices.empty()) return fail("the mesh is empty");
  if (indices.size() % 3 != 0) return fail("the index count is not a multiple of 3");
  // Normals and uvs may be absent altogether, but a partial array is refused.
  if (!normals.empty() && normals.size() != positions.size()) return fail("normals do not match positions");
  if (!uvs.empty() && uvs.size() != positions.size()) return fail("uvs do not match positions");
  for (uint32_t i : indices)
    if (i >= positions.size()) return fail("an index is out of range");
  for (const Vec3& p : positions)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return fail("a position is not finite");
  return true;
}

}  // namespace engine
