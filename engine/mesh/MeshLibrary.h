#pragma once
// Procedural meshes built from a description, as templates write them:
//   {"shape": "box", "size": [1, 2, 1]}
// Shapes and their parameters (every parameter is optional; sizes in metres):
//   box      size [x, y, z]                        centred on the origin
//   sphere   radius, segments                      centred
//   capsule  radius, height (total), segments      along y, centred
//   cylinder radius, height, segments              along y, centred, capped
//   plane    size [x, z], subdivisions             in xz facing +y, centred
//   disc     radius, segments                      in xz facing +y
//   torus    radius (ring), tube, segments         in xz, around y
//   ramp     width, length, height                 a wedge rising along +z from z = 0
//   compound parts [{mesh, at [[px, py, pz, qx, qy, qz, qw, sx, sy, sz]...]}...]
//            copies of other shapes, each placed by position, rotation quaternion
//            and scale, as one mesh (static scenery in a few draw calls)
// The game adds shapes of its own with RegisterShape before it loads content.
// Every mesh has normals and uvs. Identical descriptions share one mesh.

#include <string>

#include "engine/mesh/MeshData.h"
#include "engine/platform/JsonFwd.h"

namespace engine {

namespace shapes {
class ShapeParams;
}

/// Builds one shape's mesh from its parameters (read through `params`, which
/// also notes the first bad one: the mesh is then discarded).
using MeshShape = MeshData (*)(shapes::ShapeParams& params);

class MeshLibrary {
 public:
  /// Makes `name` a shape that descriptions may use, replacing a shape of that
  /// name (the built-in ones included); "compound" stays the library's own.
  /// Call before content loads; thread-safe.
  static void RegisterShape(const std::string& name, MeshShape shape);
  /// The mesh for `description`, shared with every identical description.
  /// On a bad description returns nullptr and sets `error` ("trough: depth: expected a
  /// positive number"). Thread-safe.
  static MeshHandle Build(const Json& description, std::string& error);
  /// Forgets meshes no one holds any more (after a scene change).
  static void ReleaseUnused();
  /// Meshes currently cached (for tests and statistics).
  static size_t CachedCount();

 private:
  static bool BuildCompound(const Json& description, MeshData& out, std::string& error);
};

}  // namespace engine
