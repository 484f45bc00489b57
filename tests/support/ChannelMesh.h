#pragma once
// A long smooth channel for the tests of far detail: a trough of `columns` quads
// across an arc of 200 degrees and 3 m radius, one row a metre along +z, falling 1 m
// in 8, with a 0.25 m bump every 80 m and, from 150 m on, winding from side to
// side (1.5 m either way, every 50 m); its inside faces up, its normals are shared
// at the vertices (no hard edge), its rims and ends are open edges.

#include <cmath>
#include <memory>

#include "engine/mesh/MeshData.h"

namespace testsupport {

inline std::shared_ptr<engine::MeshData> ChannelMesh(int length = 300, int columns = 12) {
  auto mesh = std::make_shared<engine::MeshData>();
  for (int i = 0; i <= length; ++i) {
    const float z = static_cast<float>(i);
    const float bump = std::fmod(z, 80.0f) >= 40 && std::fmod(z, 80.0f) <= 46
                           ? 0.125f * (1 - std::cos(6.2831853f * (std::fmod(z, 80.0f) - 40) / 6))
                           : 0.0f;
    const float side = z >= 150 ? 1.5f * std::sin(6.2831853f * (z - 150) / 50) : 0.0f;
    for (int q = 0; q <= columns; ++q) {
      const float a = (-100.0f + 200.0f * static_cast<float>(q) / static_cast<float>(columns)) * 0.017453292f;
      mesh->positions.emplace_back(side + 3 * std::sin(a), 3 - 3 * std::cos(a) - z / 8 + bump, z);
    }
  }
  const auto across = static_cast<uint32_t>(columns + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(length); ++i)
    for (uint32_t q = 0; q < static_cast<uint32_t>(columns); ++q) {
      const uint32_t a = i * across + q, b = a + across;
      mesh->indices.insert(mesh->indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  mesh->normals.assign(mesh->positions.size(), engine::Vec3(0));
  mesh->uvs.assign(mesh->positions.size(), engine::Vec2(0));
  for (size_t i = 0; i < mesh->indices.size(); i += 3) {
    const uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
    const engine::Vec3 n =
        glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
    for (uint32_t k : {a, b, c}) mesh->normals[k] += n;
  }
  for (engine::Vec3& n : mesh->normals) n = engine::Normalized(n);
  mesh->ComputeBounds();
  return mesh;
}

}  // namespace testsupport
