// The slide: a U-shaped channel running along +z, with a flat lip on both sides
// and a solid shell underneath so it reads as a body from the side.

#include "race/TroughShape.h"

#include <cmath>

#include "engine/mesh/MeshBuilder.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/mesh/MeshShapes.h"

namespace slidetrough {

using namespace engine;

constexpr int kArcSteps = 10;        // across the U
constexpr float kShell = 0.35f;      // shell thickness below the floor

// Piecewise-linear value of sorted [t, value] keys; flat beyond the ends, 0 without keys.
float Sample(const std::vector<Vec2>& keys, float t) {
  if (keys.empty()) return 0;
  if (t <= keys.front().x) return keys.front().y;
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].x) {
      const float span = keys[i].x - keys[i - 1].x;
      const float k = span > 1e-6f ? (t - keys[i - 1].x) / span : 1.0f;
      return keys[i - 1].y + (keys[i].y - keys[i - 1].y) * k;
    }
  return keys.back().y;
}

MeshData Trough(shapes::ShapeParams& p) {
  const float length = p.Positive("length", 10.0f);
  const float startHeight = p.Number("startHeight", 0.0f);
  const float endHeight = p.Number("endHeight", 0.0f);
  const float width = p.Positive("width", 3.0f);
  const float depth = p.Positive("depth", 0.8f);
  const float lip = p.Positive("lip", 0.3f);
  const int rows = p.Segments("segments", 16, 1, 512);
  const std::vector<Vec2> profile = p.Curve("profile");
  const std::vector<Vec2> curve = p.Curve("curve");
  if (!p.Ok()) return {};

  const float half = width * 0.5f, outer = half + lip;
  // The cross-section as strips (hard edges between them), each traversed so that
  // cross(along z, along the strip) faces outwards.
  std::vector<std::vector<Vec2>> strips;
  strips.push_back({{-outer, -kShell}, {-outer, depth}});  // left outer wall, upwards
  strips.push_back({{-outer, depth}, {-half, depth}});     // left lip
  std::vector<Vec2> arc;
  for (int i = 0; i <= kArcSteps; ++i) {
    const float a = -kPi / 2 + kPi * i / kArcSteps;
    arc.emplace_back(half * std::sin(a), depth * (1 - std::cos(a)));
  }
  strips.push_back(arc);                                   // the channel, left to right
  strips.push_back({{half, depth}, {outer, depth}});       // right lip
  strips.push_back({{outer, depth}, {outer, -kShell}});    // right outer wall, downwards
  strips.push_back({{outer, -kShell}, {-outer, -kShell}}); // underside

  auto centre = [&](float t) {
    return Vec3(Sample(curve, t), startHeight + (endHeight - startHeight) * t + Sample(profile, t), t * length);
  };
  MeshBuilder b;
  for (const auto& strip : strips) {
    const int cols = static_cast<int>(strip.size()) - 1;
    float across = 0;  // arc length for u
    std::vector<float> us{0};
    for (int j = 1; j <= cols; ++j) us.push_back(across += glm::length(strip[j] - strip[j - 1]));
    auto at = [&](int i, int j) {
      const Vec3 c = centre(static_cast<float>(i) / rows);
      return c + Vec3(strip[j].x, strip[j].y, 0);
    };
    std::vector<uint32_t> ids((rows + 1) * (cols + 1));
    for (int i = 0; i <= rows; ++i)
      for (int j = 0; j <= cols; ++j) {
        const Vec3 dz = at(std::min(i + 1, rows), j) - at(std::max(i - 1, 0), j);
        const Vec3 dj = at(i, std::min(j + 1, cols)) - at(i, std::max(j - 1, 0));
        const Vec3 pos = at(i, j);
        ids[i * (cols + 1) + j] = b.AddVertex(pos, glm::cross(dz, dj), Vec2(us[j] / width, pos.z * 0.25f));
      }
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < cols; ++j) {
        const uint32_t a = ids[i * (cols + 1) + j], c = ids[(i + 1) * (cols + 1) + j];
        b.AddQuad(a, ids[i * (cols + 1) + j + 1], ids[(i + 1) * (cols + 1) + j + 1], c);
      }
  }
  // End caps close the shell under the floor, so a segment's cut face is not hollow.
  for (int end = 0; end <= 1; ++end) {
    const Vec3 c = centre(static_cast<float>(end));
    const Vec3 n(0, 0, end ? 1.0f : -1.0f);
    // The section is a column over each x (floor or lip above, shell bottom below): quads between columns.
    std::vector<Vec2> top{{-outer, depth}};
    top.insert(top.end(), arc.begin(), arc.end());
    top.emplace_back(outer, depth);
    for (size_t k = 0; k + 1 < top.size(); ++k) {
      auto v = [&](float x, float y) { return b.AddVertex(c + Vec3(x, y, 0), n, {x / (2 * outer) + 0.5f, y}); };
      b.AddQuad(v(top[k].x, top[k].y), v(top[k + 1].x, top[k + 1].y), v(top[k + 1].x, -kShell), v(top[k].x, -kShell));
    }
  }
  return b.Finish();
}

}  // namespace slidetrough

void RegisterTroughShape() { engine::MeshLibrary::RegisterShape("trough", slidetrough::Trough); }
