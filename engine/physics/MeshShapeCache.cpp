#include "engine/physics/MeshShapeCache.h"

#include <btBulletCollisionCommon.h>

#include <deque>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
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

// A tree waiting for the worker, with the mesh it reads held until it is built.
struct Order {
  Entry* entry;
  MeshHandle mesh;
  std::promise<void> built;
};

// The engine's trees; loading threads start builds in it.
struct ShapeCache {
  std::mutex mutex;
  std::vector<std::shared_ptr<Entry>> entries;  // few meshes collide: a list is enough
  std::deque<Order> orders;  // for the worker, in the order asked
  bool working = false;      // the worker takes orders until none is left
  std::future<void> worker;  // the last worker started
  ~ShapeCache() {
    if (worker.valid()) worker.wait();  // it reads the orders and the entries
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

// The worker: builds the orders one after another until none is left.
void Work(ShapeCache& cache) {
  std::unique_lock lock(cache.mutex);
  while (!cache.orders.empty()) {
    Order order = std::move(cache.orders.front());
    cache.orders.pop_front();
    lock.unlock();
    // The held mesh keeps the entry listed (and so alive) while it is built;
    // the promise is the order's, so nothing of the entry is touched after.
    Build(*order.entry, *order.mesh);
    order.built.set_value();
    order.mesh.reset();
    lock.lock();
  }
  cache.working = false;
}

}  // namespace

void MeshShapeCache::BuildAhead(const std::vector<std::pair<MeshHandle, Vec3>>& meshes) {
  // Without threads (the browser's build) a worker would never run and waiting
  // for it would hang: Get builds the tree when a collider needs it. On the
  // virtual clock too the worker runs, beside the level's instantiation.
  if (!Resources::LoadsInBackground()) return;
  ShapeCache& cache = Shapes();
  std::lock_guard lock(cache.mutex);
  const size_t before = cache.orders.size();
  for (const auto& [mesh, scale] : meshes) {
    bool isNew = false;
    auto e = Find(cache.entries, mesh, scale, isNew);
    if (!isNew) continue;
    Order& order = cache.orders.emplace_back(Order{e.get(), mesh, {}});
    e->built = order.built.get_future().share();  // under the lock: Get sees a build under way or none
  }
  if (cache.orders.size() == before || cache.working) return;  // a running worker takes the new orders too
  try {
    // The last worker has left its loop: waiting for its thread to end is brief.
    if (cache.worker.valid()) cache.worker.wait();
    cache.worker = std::async(std::launch::async, [&cache] { Work(cache); });
    cache.working = true;
  } catch (const std::system_error&) {  // no threads here: Get builds them
    for (size_t i = before; i < cache.orders.size(); ++i) cache.orders[i].entry->built = {};
    cache.orders.erase(cache.orders.begin() + static_cast<std::ptrdiff_t>(before), cache.orders.end());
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
  std::unique_lock lock(cache.mutex);
  while (cache.working) {  // no worker may outlive its entries; it needs the lock between orders
    lock.unlock();
    std::this_thread::yield();
    lock.lock();
  }
  cache.entries.clear();
}

}  // namespace engine
