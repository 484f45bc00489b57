/*
 * Grows a single mesh from vertices and triangles; grids, lathes and caps all end in AddVertex and
 * AddTriangle. Winding is settled there from the vertex normals, so the shape helpers may pass
 * corners in either direction. Vertices must be added before the triangles that index them, and
 * Finish comes last because it moves the mesh out.
 */
#include "engine/mesh/MeshBuilder.h"

#include <cmath>

namespace engine {

uint32_t MeshBuilder::AddVertex(const Vec3& position, const Vec3& normal, const Vec2& uv) {
  mesh_.positions.push_back(position);
  mesh_.normals.push_back(Normalized(normal));
  mesh_.uvs.push_back(uv);
  return static_cast<uint32_t>(mesh_.positions.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  const Vec3& pa = mesh_.positions[a];
  const Vec3 face = glm::cross(mesh_.positions[b] - pa, mesh_.positions[c] - pa);
  // The limit is absolute, on the squared cross product: a right triangle with legs of 0.0003
  // gives about 8e-15 and is dropped.
  if (glm::dot(face, face) < 1e-14f) return;  // degenerate (a pole or a zero-width strip)
  // The sum needs no scaling, since only the sign of its dot product with the face is used.
  const Vec3 n = mesh_.normals[a] + mesh_.normals[b] + mesh_.normals[c];
  // Left-handed: a clockwise triangle seen from its front has cross(b-a, c-a) towards the viewer.
  if (glm::dot(face, n) >= 0) {
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  } else {
    mesh_.indices.insert(mesh_.indices.end(), {a, c, b});
  }
}

void MeshBuilder::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

void MeshBuilder::AddGrid(int rows, int cols, const std::function<void(float, float, Vec3&, Vec3&)>& at,
                          Vec2 uvScale) {
  // Offsets the indices below, so a grid can follow vertices already in the mesh.
  const auto base = static_cast<uint32_t>(mesh_.positions.size());
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) {
      const float u = static_cast<float>(c) / cols, v = static_cast<float>(r) / rows;
      Vec3 p, n;
      at(u, v, p, n);
      AddVertex(p, n, Vec2(u, v) * uvScale);
    }
  const auto stride = static_cast<uint32_t>(cols + 1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const uint32_t i = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
      // With cols = 2 the stride is 3, and the first quad of a fresh mesh is 0, 1, 4, 3.
      AddQuad(i, i + 1, i + stride + 1, i + stride);
    }
}

// Needs one normal per profile point. At u = 1 the first column's positions are repeated, so the
// texture can run to 1 without sharing vertices across the seam.
void MeshBuilder::AddLathe(const std::vector<Vec2>& profile, const std::vector<Vec2>& normals, int segments) {
  const int rows = static_cast<int>(profile.size()) - 1;
  AddGrid(rows, segments, [&](float u, float v, Vec3& p, Vec3& n) {
    // Recovers the row number from v; truncating instead could land one row low when r / rows *
    // rows rounds down.
    const int i = static_cast<int>(std::lround(v * rows));
    const float a = u * 6.2831853f;
    const float s = std::sin(a), c = std::cos(a);
    p = Vec3(profile[i].x * s, profile[i].y, profile[i].x * c);
    n = Vec3(normals[i].x * s, normals[i].y, normals[i].x * c);
  });
}

void MeshBuilder::AddCap(float radius, float y, float facing, int segments) {
  const Vec3 n(0, facing, 0);
  const uint32_t centre = AddVertex(Vec3(0, y, 0), n, Vec2(0.5f));
  const auto first = static_cast<uint32_t>(mesh_.positions.size());
  for (int i = 0; i <= segments; ++i) {
    const float a = static_cast<float>(i) / segments * 6.2831853f;
    const float s = std::sin(a), c = std::cos(a);
    AddVertex(Vec3(radius * s, y, radius * c), n, Vec2(0.5f + 0.5f * s, 0.5f + 0.5f * c));
  }
  for (int i = 0; i < segments; ++i) AddTriangle(centre, first + i, first + i + 1);
}

MeshData MeshBuilder::Finish() {
  mesh_.ComputeBounds();
  // A member is not moved implicitly on return; without std::move all the arrays would be copied.
  return std::move(mesh_);
}

}  // namespace engine
