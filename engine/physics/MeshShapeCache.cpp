#include "engine/physics/MeshShapeCache.h"

#include <btBulletCollisionCommon.h>

#include <future>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/physics/MeshTreeInternal.h"
#include "engine/platform/EngineLocal.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

struct Entry {
  std::weak_ptr<const MeshData> mesh;  // the triangles read in place; expired: the entry is dead
  Vec3 scale{1};
  btTriangleIndexVertexArray triangles;  // carries the scale: one per scale
  std::unique_ptr<MeshTree> tree;        // the shape's, which it outlives
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  std::shared_future<void> built;  // valid while a worker builds `shape`
};

// The engine's trees; loading threads start builds in it.
struct ShapeCache {
  std::mutex mutex;
  std::vector<std::shared_ptr<Entry>> entries;  // few meshes collide: a list is enough
  ~ShapeCache() {
    for (const auto& e : entries)
      if (e->built.valid()) e->built.wait();  // no worker may outlive its entry
  }
};
ShapeCache& Shapes() { return EngineLocal<ShapeCache>(); }

void Build(Entry& e, const MeshData& mesh) {
  if (!mesh.IsValid()) return;  // its collider says why, and collides with nothing
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(mesh.TriangleCount());
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh.indices.data());
  part.m_triangleIndexStride = 3 * sizeof(uint32_t);
  part.m_numVertices = static_cast<int>(mesh.positions.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh.positions.data());
  part.m_vertexStride = sizeof(Vec3);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  e.triangles.addIndexedMesh(part, PHY_INTEGER);
  // Scaled before the shape exists: its tree is then built once, at this scale.
  const Vec3 s = e.scale;
  e.triangles.setScaling(btVector3(s.x, s.y, s.z));
  // The bounds of the scaled corners, as the shape would otherwise find them
  // itself with six passes over every triangle.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (uint32_t i : mesh.indices) {
    const Vec3& v = mesh.positions[i];
    const btVector3 p(v.x * s.x, v.y * s.y, v.z * s.z);
    lo.setMin(p);
    hi.setMax(p);
  }
  e.triangles.setPremadeAabb(lo, hi);
  e.shape = std::make_unique<btBvhTriangleMeshShape>(&e.triangles, true, false);
  e.tree = std::make_unique<MeshTree>();
  e.tree->Build(e.triangles, e.shape->getLocalAabbMin(), e.shape->getLocalAabbMax());
  e.shape->setOptimizedBvh(e.tree.get(), e.triangles.getScaling());
}

// The live entry for `mesh` at `scale`, or a new unbuilt one (`fresh`). Under the cache's mutex.
std::shared_ptr<Entry> Find(std::vector<std::shared_ptr<Entry>>& entries, const MeshHandle& mesh, const Vec3& scale, bool& fresh) {
  std::erase_if(entries, [](const auto& e) { return e->mesh.expired(); });
  for (const auto& e : entries)
    if (e->scale == scale && e->mesh.lock() == mesh) {
      fresh = false;
      return e;
    }
  auto e = std::make_shared<Entry>();
  e->mesh = mesh;
  e->scale = scale;
  entries.push_back(e);
  fresh = true;
  return e;
}

}  // namespace

void MeshShapeCache::BuildAhead(const std::vector<std::pair<MeshHandle, Vec3>>& meshes) {
  // Without threads (the browser's build) a worker would never run and waiting
  // for it would hang: Get builds the tree when a collider needs it. On the
  // virtual clock too the worker runs, beside the level's instantiation.
  if (!Resources::LoadsInBackground()) return;
  ShapeCache& cache = Shapes();
  std::lock_guard lock(cache.mutex);
  std::vector<Entry*> fresh;
  std::vector<MeshHandle> held;
  for (const auto& [mesh, scale] : meshes) {
    bool isNew = false;
    auto e = Find(cache.entries, mesh, scale, isNew);
    if (!isNew) continue;
    fresh.push_back(e.get());
    held.push_back(mesh);
  }
  if (fresh.empty()) return;
  try {
    // The worker holds the meshes, so that neither they nor their entries
    // (listed while their mesh lives) can go while the trees are built, and
    // lets go of each once its tree is done: the futures keep the task. It must
    // not own the entries: an entry's future would then end on the worker's
    // own thread.
    const std::shared_future<void> built = std::async(std::launch::async, [entries = fresh, held = std::move(held)]() mutable {
                                             for (size_t i = 0; i < entries.size(); ++i) {
                                               Build(*entries[i], *held[i]);
                                               held[i].reset();
                                             }
                                           }).share();
    for (Entry* e : fresh) e->built = built;  // under the lock: Get sees a build under way or none
  } catch (const std::system_error&) {  // no threads here: Get builds them
  }
}

std::shared_ptr<btCollisionShape> MeshShapeCache::Get(const MeshHandle& mesh, const Vec3& scale) {
  ShapeCache& cache = Shapes();
  std::unique_lock lock(cache.mutex);
  bool fresh = false;
  auto e = Find(cache.entries, mesh, scale, fresh);
  if (e->built.valid()) {
    const std::shared_future<void> built = e->built;
    lock.unlock();  // other colliders may look up their trees meanwhile
    built.wait();
    lock.lock();
  }
  if (!e->shape) {
    Build(*e, *mesh);  // under the lock: two colliders on a new mesh at once wait for one tree
  }
  return {e, e->shape.get()};
}

size_t MeshShapeCache::Count() {
  ShapeCache& cache = Shapes();
  std::lock_guard lock(cache.mutex);
  std::erase_if(cache.entries, [](const auto& e) { return e->mesh.expired(); });
  return cache.entries.size();
}

void MeshShapeCache::Clear() {
  ShapeCache& cache = Shapes();
  std::lock_guard lock(cache.mutex);
  for (const auto& e : cache.entries)
    if (e->built.valid()) e->built.wait();  // no worker may outlive its entry
  cache.entries.clear();
}

}  // namespace engine
