#pragma once
// Meshes uploaded to the GPU, one vertex array per shared MeshData. Entries whose
// mesh is gone are freed by Sweep. GL thread only. A mesh of more than
// kChunkTriangles is uploaded in spatial chunks (see MeshChunks.h), which the
// renderer culls one by one. A mesh of kMinDetailTriangles or more also gets
// coarser versions of its chunks (see MeshDetail.h), indices after its own in the
// same index buffer, for the renderer to draw where the difference cannot show.
// They are worked out on a worker thread (a level's scenery takes milliseconds),
// one for all the meshes first drawn in a frame (StartDetail), and added at the
// first Get after they are done; the mesh draws at full detail until then. With SetWaitForDetail (runs on the virtual clock, which must replay the same
// pictures) they are there from the first Get.

#include <future>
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
  // The coarser versions being worked out: slot pendingSlot of the batch's results.
  std::shared_future<std::vector<DrawLayout>> pending;
  size_t pendingSlot = 0;
};

class GpuMeshCache {
 public:
  static constexpr size_t kChunkTriangles = 512;
  ~GpuMeshCache();
  /// The uploaded mesh for `mesh` (uploading it on first use).
  const GpuMesh& Get(const MeshHandle& mesh);
  /// Starts working out the coarser versions of the meshes Get uploaded since the
  /// last call, on one worker thread. Call once a frame, after the Gets.
  void StartDetail();
  /// Whether Get waits for a new mesh's coarser versions (see above).
  void SetWaitForDetail(bool wait) { waitForDetail_ = wait; }
  /// Frees meshes no MeshData backs any more.
  void Sweep();
  size_t Size() const { return meshes_.size(); }

 private:
  static void Free(GpuMesh& m);
  static void AddDetail(GpuMesh& g, DrawLayout layout);
  bool waitForDetail_ = false;
  struct Queued {
    GpuMesh* mesh;
    DrawLayout layout;
    MeshHandle source;
  };
  std::vector<Queued> queued_;
  std::unordered_map<const MeshData*, GpuMesh> meshes_;
  uint32_t nextId_ = 1;
};

}  // namespace engine
