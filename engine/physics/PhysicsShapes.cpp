/*
 * Turns a collider's shape fields, its scale and its mesh into a Bullet collision shape. Box,
 * sphere and capsule are made afresh on a call, with bad sizes replaced by defaults and a warning,
 * while mesh shapes come from MeshShapeCache. BuildMeshShapesAhead and BuildShape put the scale
 * through the same floor, so a mesh prepared ahead is later asked for under the same scale. A null
 * result means there is nothing to collide with, and callers have to handle it.
 */
#include "engine/physics/PhysicsShapes.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/MeshShapeCache.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// A floor under every extent: Bullet's boxes and capsules misbehave at zero size
// (an object scaled to zero while it pops in, for one).
constexpr float kTiny = 1e-4f;

void Warn(const Collider& c, const std::string& what) {
  Log::Warning(c.TypeName() + " on \"" + c.GetObject().name + "\": " + what);
}

// A positive size, or the fallback with a warning.
float Positive(const Collider& c, float value, float fallback, const char* field) {
  if (value > 0 && std::isfinite(value)) return value;
  Warn(c, std::string(field) + " must be positive (is " + std::to_string(value) + "); using " +
              std::to_string(fallback));
  return fallback;
}

// Mesh shapes are kept per scale: the same floor for every caller.
Vec3 MeshScale(const Vec3& scale) { return glm::max(scale, Vec3(kTiny)); }

}  // namespace

void BuildMeshShapesAhead(const std::vector<std::pair<MeshHandle, Vec3>>& meshes) {
  std::vector<std::pair<MeshHandle, Vec3>> usable;
  // Meshes that are null or have no indices are dropped here without a warning; BuildShape reports
  // an unusable one when its collider is built.
  for (const auto& [mesh, scale] : meshes)
    if (mesh && !mesh->indices.empty()) usable.emplace_back(mesh, MeshScale(scale));
  MeshShapeCache::BuildAhead(usable);
}

std::shared_ptr<btCollisionShape> BuildShape(const Collider& collider, const ColliderShapeParams& params,
                                             const Vec3& scale, const MeshHandle& mesh) {
  using Kind = ColliderShapeParams::Kind;
  switch (params.kind) {
    case Kind::Box: {
      Vec3 size = params.size;
      const char* names[3] = {"size.x", "size.y", "size.z"};
      for (int i = 0; i < 3; ++i) size[i] = Positive(collider, size[i], 1.0f, names[i]);
      const Vec3 half = glm::max(size * scale * 0.5f, Vec3(kTiny));
      return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    }
    case Kind::Sphere: {
      const float r = Positive(collider, params.radius, 0.5f, "radius");
      // A sphere can't be stretched, so the largest axis wins: radius 0.5 at scale (1, 3, 2) gives
      // 1.5.
      const float s = std::max({scale.x, scale.y, scale.z});
      return std::make_unique<btSphereShape>(std::max(r * s, kTiny));
    }
    case Kind::Capsule: {
      int axis = params.direction;
      if (axis < 0 || axis > 2) {
        Warn(collider, "direction must be 0 (x), 1 (y) or 2 (z) (is " + std::to_string(axis) + "); using 1");
        axis = 1;
      }
      const float r0 = Positive(collider, params.radius, 0.5f, "radius");
      const float h0 = Positive(collider, params.height, 2.0f, "height");
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = std::max(r0 * across, kTiny);
      // Bullet wants the length between the cap centres, not the full height. Radius 0.5 and
      // height 2 at scale 1 give 2 - 2 * 0.5 = 1. With the capsule's axis scaled to 0.25 it would
      // be 0.5 - 1, so it stops at 0 and the shape is a ball.
      const float straight = std::max(h0 * scale[axis] - 2 * r, 0.0f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
      return std::make_unique<btCapsuleShape>(r, straight);
    }
    case Kind::Mesh: {
      if (!mesh) {
        Warn(collider, "no mesh to collide with (add a MeshFilter with a mesh); it collides with nothing");
        return nullptr;
      }
      std::string why;
      if (!mesh->IsValid(&why)) {
        Warn(collider, why + "; it collides with nothing");
        return nullptr;
      }
      return MeshShapeCache::Get(mesh, MeshScale(scale));
    }
  }
  return nullptr;
}

}  // namespace engine
