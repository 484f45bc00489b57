// Physics::BuildCollidersAhead: the collision trees of a template's mesh
// colliders, started before the template is instantiated.

#include "engine/mesh/MeshDescription.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsShapes.h"
#include "engine/resources/Template.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

namespace {

const Template::ComponentSpec* SpecOf(const Template::Node& node, const ComponentTypeInfo* type) {
  for (const auto& spec : node.components)
    if (spec.type == type) return &spec;
  return nullptr;
}

struct ColliderTypes {
  const ComponentTypeInfo* collider = ComponentRegistry::Instance().Find<MeshCollider>();
  const ComponentTypeInfo* filter = ComponentRegistry::Instance().Find<MeshFilter>();
  bool Known() const { return collider && filter; }
};

// The mesh `node`'s own enabled mesh collider will collide with, at `scale`.
void MeshOf(const Template::Node& node, const Vec3& scale, const ColliderTypes& types,
            std::vector<std::pair<MeshHandle, Vec3>>& meshes) {
  const Template::ComponentSpec* c = SpecOf(node, types.collider);
  const Template::ComponentSpec* f = c && c->enabled ? SpecOf(node, types.filter) : nullptr;
  if (f)
    for (const Template::FieldValue& v : f->values)
      if (v.field->name == "mesh" && v.prepared)  // built when the template loaded
        if (const MeshHandle mesh = static_cast<const MeshDescription*>(v.prepared.get())->mesh.lock())
          meshes.emplace_back(mesh, glm::abs(scale));
}

// `scale` as Transform::LossyScale will find it: the product of the local scales from the root down.
void Walk(const Template::Node& node, const Vec3& parentScale, const ColliderTypes& types,
          std::vector<std::pair<MeshHandle, Vec3>>& meshes) {
  const Vec3 scale = parentScale * node.scale;
  MeshOf(node, scale, types, meshes);
  for (const auto& child : node.children) Walk(child, scale, types, meshes);
}

}  // namespace

void Physics::BuildCollidersAhead(const Template& t) {
  const ColliderTypes types;
  if (!types.Known()) return;
  std::vector<std::pair<MeshHandle, Vec3>> meshes;
  Walk(t.Root(), Vec3(1), types, meshes);
  BuildMeshShapesAhead(meshes);
}

void Physics::BuildColliderAsRead(const Template::Node& node, const Vec3& scale) {
  if (node.components.empty()) return;
  const ColliderTypes types;
  if (!types.Known()) return;
  std::vector<std::pair<MeshHandle, Vec3>> meshes;
  MeshOf(node, scale, types, meshes);
  if (!meshes.empty()) BuildMeshShapesAhead(meshes);
}

}  // namespace engine
