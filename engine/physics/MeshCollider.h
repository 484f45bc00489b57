#pragma once
// The triangles of the MeshFilter on the same object (the mesh the renderer
// draws). Static only: on a moving body it is left out with a warning; a
// kinematic body may carry one. An empty or broken mesh collides with nothing.
// The mesh is taken when the collider is enabled (or changed through a setter):
// a filter given another mesh later needs the collider disabled and enabled.

#include "engine/mesh/MeshFilter.h"
#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  ColliderShapeParams ShapeParams() const override {
    ColliderShapeParams p;
    p.kind = ColliderShapeParams::Kind::Mesh;
    const MeshFilter* filter = GetComponent<MeshFilter>();
    p.mesh = filter ? filter->mesh.get() : nullptr;
    return p;
  }
  MeshHandle Mesh() const override {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->mesh : nullptr;
  }
};

}  // namespace engine
