#include "engine/physics/MeshShapeCache.h"

#include <btBulletCollisionCommon.h>

#include <mutex>
#include <vector>

namespace engine {

namespace {

struct Entry {
  std::weak_ptr<const MeshData> mesh;  // the triangles read in place; expired: the entry is dead
  Vec3 scale{1};
  btTriangleIndexVertexArray triangles;  // carries the scale: one per scale
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

std::mutex g_mutex;
std::vector<std::shared_ptr<Entry>> g_entries;  // few meshes collide: a list is enough

std::shared_ptr<Entry> Build(const MeshHandle& mesh, const Vec3& scale) {
  auto e = std::make_shared<Entry>();
  e->mesh = mesh;
  e->scale = scale;
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(mesh->TriangleCount());
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(uint32_t);
  part.m_numVertices = static_cast<int>(mesh->positions.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->positions.data());
  part.m_vertexStride = sizeof(Vec3);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  e->triangles.addIndexedMesh(part, PHY_INTEGER);
  // Scaled before the shape exists: its tree is then built once, at this scale.
  e->triangles.setScaling(btVector3(scale.x, scale.y, scale.z));
  // The bounds of the scaled corners, as the shape would otherwise find them
  // itself with six passes over every triangle.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (uint32_t i : mesh->indices) {
    const Vec3& v = mesh->positions[i];
    const btVector3 p(v.x * scale.x, v.y * scale.y, v.z * scale.z);
    lo.setMin(p);
    hi.setMax(p);
  }
  e->triangles.setPremadeAabb(lo, hi);
  e->shape = std::make_unique<btBvhTriangleMeshShape>(&e->triangles, true, true);
  return e;
}

}  // namespace

std::shared_ptr<btCollisionShape> MeshShapeCache::Get(const MeshHandle& mesh, const Vec3& scale) {
  std::lock_guard lock(g_mutex);
  std::erase_if(g_entries, [](const auto& e) { return e->mesh.expired(); });
  for (const auto& e : g_entries)
    if (e->scale == scale && e->mesh.lock() == mesh) return {e, e->shape.get()};
  // Built under the lock: two colliders on a new mesh at once wait for one tree.
  auto e = Build(mesh, scale);
  g_entries.push_back(e);
  return {e, e->shape.get()};
}

size_t MeshShapeCache::Count() {
  std::lock_guard lock(g_mutex);
  std::erase_if(g_entries, [](const auto& e) { return e->mesh.expired(); });
  return g_entries.size();
}

void MeshShapeCache::Clear() {
  std::lock_guard lock(g_mutex);
  g_entries.clear();
}

}  // namespace engine
