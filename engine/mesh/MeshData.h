#pragma once
// Triangle meshes on the CPU: what the renderer uploads and what mesh colliders
// are built from. Shared (immutable once built) by every user of the same mesh.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;   // one per position
  std::vector<Vec2> uvs;       // one per position
  std::vector<uint32_t> indices;  // triangles, clockwise seen from the front (left-handed)
  Vec3 boundsMin{0}, boundsMax{0};

  size_t TriangleCount() const { return indices.size() / 3; }
  /// Recomputes the bounds from the positions.
  void ComputeBounds();
  /// True when every index is in range and every value is finite.
  bool IsValid(std::string* why = nullptr) const;
};

using MeshHandle = std::shared_ptr<const MeshData>;

}  // namespace engine
