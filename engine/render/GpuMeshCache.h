#pragma once
// Meshes uploaded to the GPU, one vertex array per shared MeshData. Entries whose
// mesh is gone are freed by Sweep. GL thread only.

#include <memory>
#include <unordered_map>

#include "engine/mesh/MeshData.h"

namespace engine {

struct GpuMesh {
  unsigned int vao = 0, vbo = 0, ibo = 0;
  int indexCount = 0;
  uint32_t id = 0;  // small number for sorting
  std::weak_ptr<const MeshData> source;
};

class GpuMeshCache {
 public:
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
