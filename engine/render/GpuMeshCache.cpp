#include "engine/render/GpuMeshCache.h"

#include <epoxy/gl.h>

#include <cstddef>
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

void GpuMeshCache::Free(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  m = {};
}

const GpuMesh& GpuMeshCache::Get(const MeshHandle& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) {
    if (!it->second.source.expired()) return it->second;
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
  std::vector<uint32_t> indices = mesh->indices;
  if (mesh->TriangleCount() > kChunkTriangles)
    g.chunks = SplitIntoChunks(mesh->positions, indices, kChunkTriangles);
  else if (mesh->TriangleCount() >= kMinDetailTriangles)
    g.chunks = SplitIntoChunks(mesh->positions, indices, mesh->TriangleCount());  // one chunk, with its bounds
  MeshDetail detail = BuildMeshDetail(mesh->positions, mesh->normals, mesh->uvs, indices, g.chunks);
  if (!detail.Empty()) {
    const auto offset = static_cast<uint32_t>(indices.size());
    indices.insert(indices.end(), detail.indices.begin(), detail.indices.end());
    for (std::vector<ChunkDetail>& versions : detail.chunks)
      for (ChunkDetail& v : versions) v.firstIndex += offset;
    g.detail = std::move(detail.chunks);
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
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
  g.indexCount = static_cast<int>(mesh->indices.size());
  return g;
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
