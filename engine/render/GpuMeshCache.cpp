/*
 * Uploads a mesh on its first Get and adds its coarser versions to the index buffer later. Get
 * queues a mesh that has chunks, StartDetail hands the queue to one worker task, and a later Get
 * picks the mesh's slot out of the shared result. Entries are keyed by address, with a weak
 * pointer to tell a live mesh from a new one at a reused address. The worker handles layouts and
 * mesh data only; the GL calls stay with the caller.
 */
#include "engine/render/GpuMeshCache.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cstddef>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/render/Shader.h"

namespace engine {

namespace {
struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};
}  // namespace

GpuMeshCache::~GpuMeshCache() {
  for (auto& [key, m] : meshes_) Free(m);
}

// Resetting the entry also drops its share of a pending result. Dropping the last share of a
// std::async task waits for that task to end.
void GpuMeshCache::Free(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  m = {};
}

// Puts the coarser versions into the mesh's index buffer, after its own indices.
void GpuMeshCache::AddDetail(GpuMesh& g, DrawLayout layout) {
  if (layout.detail.empty()) return;
  // The index buffer binding belongs to the bound vertex array, so the mesh's own is bound first
  // and no other one is changed.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(layout.indices.size() * sizeof(uint32_t)),
               layout.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.detail = std::move(layout.detail);
}

const GpuMesh& GpuMeshCache::Get(const MeshHandle& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) {
    GpuMesh& known = it->second;
    if (!known.source.expired()) {
      // A wait of zero only polls, so drawing never stalls on the worker.
      if (known.pending.valid() && known.pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        // The slot is copied out, because the other meshes of the batch share the same result.
        AddDetail(known, known.pending.get()[known.pendingSlot]);
        known.pending = {};
      }
      return known;
    }
    Free(it->second);  // a new mesh at the address of a freed one
  } else {
    it = meshes_.emplace(mesh.get(), GpuMesh{}).first;
  }
  GpuMesh& g = it->second;
  g.source = mesh;
  g.id = nextId_++;
  std::vector<Vertex> vertices(mesh->positions.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    vertices[i].position = mesh->positions[i];
    vertices[i].normal = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
    vertices[i].uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vec2(0);
  }
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  DrawLayout layout = ChunkForDrawing(*mesh, kChunkTriangles);
  g.chunks = layout.chunks;
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(layout.indices.size() * sizeof(uint32_t)),
               layout.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(kSlotPosition);
  glVertexAttribPointer(kSlotPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(kSlotNormal);
  glVertexAttribPointer(kSlotNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(kSlotUv);
  glVertexAttribPointer(kSlotUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // Per-instance transforms: the renderer points these at its instance buffer for each batch.
  for (unsigned slot = kSlotModel; slot < kSlotNormalMatrix + 3; ++slot) {
    glEnableVertexAttribArray(slot);
    glVertexAttribDivisor(slot, 1);
  }
  glBindVertexArray(0);
  // Counts the mesh's own indices only, not those of the coarser versions behind them.
  g.indexCount = static_cast<int>(mesh->indices.size());
  if (g.chunks.empty()) return g;  // too small for coarser versions
  if (!waitForDetail_) {
    // The pointer stays good until StartDetail: the map does not move its elements as it grows,
    // and the queued handle keeps the mesh alive, so Sweep does not erase the entry.
    queued_.push_back({&g, std::move(layout), mesh});
    return g;
  }
  // The qualified name picks the free function that computes the versions; the member of the same
  // name uploads them.
  engine::AddDetail(layout, *mesh);
  AddDetail(g, std::move(layout));
  return g;
}

void GpuMeshCache::StartDetail() {
  if (queued_.empty()) return;
  std::vector<Queued> batch;
  batch.swap(queued_);
  try {
    // The task holds the meshes, so that they live while their versions are worked out.
    std::vector<std::pair<DrawLayout, MeshHandle>> work;
    // The layouts are copied, not moved, because the catch below still needs them when no thread
    // can be started.
    for (Queued& q : batch) work.emplace_back(q.layout, q.source);
    const std::shared_future<std::vector<DrawLayout>> done =
        std::async(std::launch::async, [work = std::move(work)]() mutable {
          std::vector<DrawLayout> out;
          for (auto& [layout, mesh] : work) {
            engine::AddDetail(layout, *mesh);
            out.push_back(std::move(layout));
            // Lets go of each mesh as soon as its versions are done, rather than at the end of the
            // batch.
            mesh.reset();
          }
          return out;
        }).share();
    for (size_t i = 0; i < batch.size(); ++i) {
      batch[i].mesh->pending = done;
      batch[i].mesh->pendingSlot = i;
    }
  } catch (const std::system_error&) {  // no threads here: work them out now
    for (Queued& q : batch) {
      engine::AddDetail(q.layout, *q.source);
      AddDetail(*q.mesh, std::move(q.layout));
    }
  }
}

void GpuMeshCache::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      Free(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
