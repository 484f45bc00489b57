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
//   trough   length, startHeight, endHeight, width, depth, lip, segments,
//            profile [[t, heightOffset]...], curve [[t, x]...]
//            the slide: a U-shaped channel along +z from z = 0 with a flat lip on
//            both sides; its floor centre is at startHeight at z = 0 and at
//            endHeight at z = length, plus the profile's offset; curve shifts it in x.
//   compound parts [{mesh, at [[px, py, pz, qx, qy, qz, qw, sx, sy, sz]...]}...]
//            copies of other shapes, each placed by position, rotation quaternion
//            and scale, as one mesh (static scenery in a few draw calls)
// Every mesh has normals and uvs. Identical descriptions share one mesh.

#include <string>

#include "engine/mesh/MeshData.h"
#include "engine/resources/JsonFwd.h"

namespace engine {

class MeshLibrary {
 public:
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
