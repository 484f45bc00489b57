#pragma once
// Holds the mesh of an object; MeshRenderer draws it and MeshCollider collides with it.
// In templates the mesh is a procedural description, for example
//   { "type": "MeshFilter", "mesh": { "shape": "box", "size": [1, 1, 1] } }
// (the shapes and their parameters are listed with the mesh library).

#include <memory>

#include "engine/mesh/MeshData.h"
#include "engine/platform/JsonFwd.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshFilter : public Component {
 public:
  MeshHandle mesh;
  /// The template's mesh description (null for meshes set in code), kept for tools and messages.
  std::shared_ptr<const Json> description;
};

}  // namespace engine
