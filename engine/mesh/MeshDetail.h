#pragma once
// Coarser versions of a mesh's chunks, for drawing them far away, where one pixel
// covers many of their triangles. The mesh's vertices are clustered on nested grids
// laid over the whole mesh (cells of its typical edge length times powers of two):
// each cluster is drawn as one of its own vertices (the one nearest the cluster's
// middle, the same whichever chunk asks), so a coarser version is only another index
// list into the same vertex buffer, and triangles whose corners fall together are
// dropped. A version is made for each of a few error budgets, each vertex in the
// largest cluster within the budget, so flat stretches fold up while curved ones keep
// their rows.
//
// The error is how far a vertex moves off the planes of its own triangles; where the
// vertex it goes to does not carry the normal and uv those triangles would have there,
// the whole way it moves (the shading changes over that much). An error of 0 is the
// same surface, shaded the same, at any distance. Vertices whose normals are more
// than about 11 degrees apart never merge.
//
// Vertices where another part may meet this one keep the shape of that meeting: those
// used by two chunks and those at hard edges (several vertices at one position) never
// move, and those on the mesh's open rim only slide along its straight stretches, so
// chunks drawn at different detail, and meshes laid end to end, meet without a crack.

#include <cstdint>
#include <vector>

#include "engine/mesh/MeshChunks.h"
#include "engine/mesh/MeshData.h"

namespace engine {

/// One coarser version of one chunk.
struct ChunkDetail {
  uint32_t firstIndex = 0, indexCount = 0;  // its triangles, in MeshDetail::indices
  float error = 0;  // how far (mesh units) any vertex of the chunk moved off the planes of its own triangles
};

struct MeshDetail {
  std::vector<uint32_t> indices;  // every coarser version's triangles, each level's chunks back to back
  /// Per chunk, its coarser versions: fewest triangles first, each with less error than
  /// the ones before it (a version that is neither smaller nor closer is left out).
  std::vector<std::vector<ChunkDetail>> chunks;
  bool Empty() const { return indices.empty(); }
};

/// Meshes of fewer triangles get no coarser versions.
constexpr size_t kMinDetailTriangles = 64;

/// Coarser versions of `chunks`, ranges of `indices` (as SplitIntoChunks left them)
/// over `positions` (with `normals` and `uvs`, one per position, or none). A version is kept only where it saves a tenth of its chunk's
/// triangles or more. Empty for a mesh under kMinDetailTriangles, or with an index
/// out of range or chunks that do not cover the index list.
MeshDetail BuildMeshDetail(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                           const std::vector<Vec2>& uvs, const std::vector<uint32_t>& indices,
                           const std::vector<MeshChunk>& chunks);

/// A mesh's index list as it is drawn: in chunks of at most `chunkTriangles` (see
/// SplitIntoChunks; none for a small mesh without detail, one for a small mesh with
/// it), followed by its chunks' coarser versions, whose firstIndex counts from the
/// start of `indices`.
struct DrawLayout {
  std::vector<uint32_t> indices;
  std::vector<MeshChunk> chunks;
  std::vector<std::vector<ChunkDetail>> detail;  // per chunk; empty when the mesh has none
};
DrawLayout LayOutForDrawing(const MeshData& mesh, size_t chunkTriangles);
/// The same in two steps: the chunks alone (cheap), then the coarser versions added
/// to them (the costly part; any thread, the mesh being immutable).
DrawLayout ChunkForDrawing(const MeshData& mesh, size_t chunkTriangles);
void AddDetail(DrawLayout& layout, const MeshData& mesh);

/// The version of `versions` to draw where an error of `allowedError` (mesh units)
/// cannot show: the one with fewest triangles within it; -1 for the full chunk.
int ChooseDetail(const std::vector<ChunkDetail>& versions, float allowedError);

}  // namespace engine
