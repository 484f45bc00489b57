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

// `scale` as Transform::LossyScale will find it: the product of the local scales from the root down.
void Walk(const Template::Node& node, const Vec3& parentScale, const ComponentTypeInfo* collider,
          const ComponentTypeInfo* filter, std::vector<std::pair<MeshHandle, Vec3>>& meshes) {
  const Vec3 scale = parentScale * node.scale;
  const Template::ComponentSpec* c = SpecOf(node, collider);
  const Template::ComponentSpec* f = c && c->enabled ? SpecOf(node, filter) : nullptr;
  if (f)
    for (const Template::FieldValue& v : f->values)
      if (v.field->name == "mesh" && v.prepared)  // built when the template loaded
        if (const MeshHandle mesh = static_cast<const MeshDescription*>(v.prepared.get())->mesh.lock())
          meshes.emplace_back(mesh, glm::abs(scale));
  for (const auto& child : node.children) Walk(child, scale, collider, filter, meshes);
}

}  // namespace

void Physics::BuildCollidersAhead(const Template& t) {
  const ComponentTypeInfo* collider = ComponentRegistry::Instance().Find<MeshCollider>();
  const ComponentTypeInfo* filter = ComponentRegistry::Instance().Find<MeshFilter>();
  if (!collider || !filter) return;
  std::vector<std::pair<MeshHandle, Vec3>> meshes;
  Walk(t.Root(), Vec3(1), collider, filter, meshes);
  BuildMeshShapesAhead(meshes);
}

}  // namespace engine
