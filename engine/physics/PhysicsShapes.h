#pragma once
// Building Bullet shapes from collider fields. Internal to the physics module.

#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"

class btCollisionShape;

namespace engine {

/// The shape for `params` at `scale` (absolute lossy scale). Degenerate sizes get
/// one warning naming the object and a substitute; an unusable mesh gets a
/// warning and nullptr (the collider then collides with nothing). A mesh shape
/// is shared with every collider on the same mesh at the same scale (see
/// MeshShapeCache.h); it reads its triangles from `mesh`, which the caller keeps.
/// Starts building the shared trees (see MeshShapeCache.h) of mesh colliders,
/// each on its mesh at an absolute lossy scale, before the colliders exist.
void BuildMeshShapesAhead(const std::vector<std::pair<MeshHandle, Vec3>>& meshes);

std::shared_ptr<btCollisionShape> BuildShape(const Collider& collider, const ColliderShapeParams& params,
                                             const Vec3& scale, const MeshHandle& mesh);

}  // namespace engine
