#pragma once
// Meshes uploaded to the GPU, one vertex array per shared MeshData. Entries whose
// mesh is gone are freed by Sweep. GL thread only. A mesh of more than
// kChunkTriangles is uploaded in spatial chunks (see MeshChunks.h), which the
// renderer culls one by one. A mesh of kMinDetailTriangles or more also gets
// coarser versions of its chunks (see MeshDetail.h), indices after its own in the
// same index buffer, for the renderer to draw where the difference cannot show.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/mesh/MeshChunks.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshDetail.h"

namespace engine {

struct GpuMesh {
  unsigned int vao = 0, vbo = 0, ibo = 0;
  int indexCount = 0;
  uint32_t id = 0;  // small number for sorting
  std::vector<MeshChunk> chunks;  // more than one only for a mesh uploaded in chunks; one with detail alone
  // Per chunk, its coarser versions (fewest triangles first; firstIndex counts from
  // the start of the index buffer); empty when the mesh has none.
  std::vector<std::vector<ChunkDetail>> detail;
  std::weak_ptr<const MeshData> source;
};

class GpuMeshCache {
 public:
  static constexpr size_t kChunkTriangles = 512;
  ~GpuMeshCache();
  /// The uploaded mesh for `mesh` (uploading it on first use).
  const GpuMesh& Get(const MeshHandle& mesh);
  /// Frees meshes no MeshData backs any more.
  void Sweep();
  size_t Size() const { return meshes_.size(); }

 private:
  static void Free(GpuMesh& m);
  std::unordered_map<const MeshData*, GpuMesh> meshes_;
  uint32_t nextId_ = 1;
};

}  // namespace engine
