#pragma once
// Collision trees of triangle meshes, built once per mesh and scale and shared
// by every mesh collider on that mesh: a level's identical ramps build one, and
// the slide of a level played again (Retry) builds none. Internal to the
// physics module. Thread-safe.
//
// An entry reads the mesh's triangles in place and does not keep the mesh
// alive: whoever uses the shape holds the mesh (the collider's record does).
// Once nothing holds a mesh any more its entries are dropped, so memory
// follows the mesh library's.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/mesh/MeshData.h"

class btCollisionShape;

namespace engine {

class MeshShapeCache {
 public:
  /// Starts building the trees of `meshes` (each valid and non-empty, at its
  /// scale) that neither exist nor are under way, one after another on one
  /// worker thread: for a level prepared before it is loaded, or being read and
  /// instantiated (a thread per tree costs more than it saves on a busy
  /// machine). Trees asked for while the worker runs join its list. Without
  /// threads it does nothing and Get builds them.
  static void BuildAhead(const std::vector<std::pair<MeshHandle, Vec3>>& meshes);
  /// The shared triangle-mesh shape of `mesh` (valid, non-empty) at `scale`
  /// (every component positive), waiting for a build under way. The caller
  /// keeps `mesh` while it uses the shape.
  static std::shared_ptr<btCollisionShape> Get(const MeshHandle& mesh, const Vec3& scale);
  /// Entries whose mesh still lives (for tests and statistics).
  static size_t Count();
  /// Forgets every entry (tests that compare a shared tree with a fresh one).
  static void Clear();
};

}  // namespace engine
