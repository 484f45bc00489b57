#pragma once
// Long meshes (a whole slide, a level's merged scenery) split into spatial
// chunks, so that the renderer can leave out the parts the camera does not see
// instead of sending every triangle through the vertex stage each frame.

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

/// Triangles [firstIndex / 3, (firstIndex + indexCount) / 3) of the reordered index list,
/// and the local bounds of their vertices.
struct MeshChunk {
  uint32_t firstIndex = 0, indexCount = 0;
  Vec3 lo{0}, hi{0};
};

/// Reorders the triangles of `indices` along the mesh's longest axis (by their
/// centres, keeping the order of ties) and cuts them into chunks of at most
/// `maxTriangles`, returned in that order; each triangle keeps its winding. A mesh of
/// no more than `maxTriangles` (or an index list that is not whole triangles) is
/// left as it is, as one chunk.
std::vector<MeshChunk> SplitIntoChunks(const std::vector<Vec3>& positions, std::vector<uint32_t>& indices,
                                       size_t maxTriangles);

}  // namespace engine
