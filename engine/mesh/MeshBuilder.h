#pragma once
// Helpers the procedural shapes share: vertices, triangles wound to face their
// normals, grids and surfaces of revolution.

#include <functional>

#include "engine/mesh/MeshData.h"

namespace engine {

class MeshBuilder {
 public:
  uint32_t AddVertex(const Vec3& position, const Vec3& normal, const Vec2& uv);
  /// Adds the triangle wound clockwise as seen from the side its vertex normals face.
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);  // a-b-c-d around the edge
  /// A (rows+1) x (cols+1) vertex grid from `at(u, v)` (u, v in 0..1), quads between.
  /// `at` fills position and normal; uv is (u, v) scaled by `uvScale`.
  void AddGrid(int rows, int cols, const std::function<void(float u, float v, Vec3& p, Vec3& n)>& at,
               Vec2 uvScale = Vec2(1));
  /// Revolves a profile (radius, height) with profile normals (nr, ny) about +y.
  void AddLathe(const std::vector<Vec2>& profile, const std::vector<Vec2>& normals, int segments);
  /// A flat disc of `radius` at height y facing up (+1) or down (-1).
  void AddCap(float radius, float y, float facing, int segments);

  MeshData Finish();

 private:
  MeshData mesh_;
};

}  // namespace engine
