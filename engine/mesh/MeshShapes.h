#pragma once
// The shape generators behind MeshLibrary, one per shape name. Each reads its
// parameters through ShapeParams; when the parameters fail, the mesh is discarded.

#include <string>

#include "engine/mesh/MeshData.h"
#include "engine/platform/JsonFwd.h"

namespace engine::shapes {

/// Reads and checks one description's parameters; remembers the first problem.
class ShapeParams {
 public:
  ShapeParams(const Json& description, std::string shape) : json_(description), shape_(std::move(shape)) {}
  float Positive(const char* key, float fallback);
  float Number(const char* key, float fallback);
  int Segments(const char* key, int fallback, int lo = 3, int hi = 256);
  Vec3 Size3(const char* key, Vec3 fallback);
  Vec2 Size2(const char* key, Vec2 fallback);
  /// A list of [t, value] pairs with t in 0..1, sorted by t.
  std::vector<Vec2> Curve(const char* key);
  /// Fails on any member not read so far (a typo in a parameter name).
  bool Finish(std::string& error);
  bool Ok() const { return error_.empty(); }

 private:
  const Json* Get(const char* key);
  void Fail(const char* key, const std::string& why);
  const Json& json_;
  std::string shape_;
  std::vector<std::string> used_{"shape"};
  std::string error_;
};

MeshData Box(ShapeParams& p);
MeshData Sphere(ShapeParams& p);
MeshData Capsule(ShapeParams& p);
MeshData Cylinder(ShapeParams& p);
MeshData Plane(ShapeParams& p);
MeshData Disc(ShapeParams& p);
MeshData Torus(ShapeParams& p);
MeshData Ramp(ShapeParams& p);

}  // namespace engine::shapes
