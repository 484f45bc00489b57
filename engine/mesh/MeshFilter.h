#pragma once
// Holds the mesh of an object; MeshRenderer draws it and MeshCollider collides with it.
// In templates the mesh is a procedural description, for example
//   { "type": "MeshFilter", "mesh": { "shape": "box", "size": [1, 1, 1] } }
// (the shapes and their parameters are listed with the mesh library).

#include "engine/mesh/MeshData.h"
#include "engine/resources/Json.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshFilter : public Component {
 public:
  MeshHandle mesh;
  Json description;  // the template's mesh description, kept for tools and messages
};

}  // namespace engine
