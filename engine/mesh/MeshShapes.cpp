/*
 * Turns the parameters of a JSON mesh description into the vertices and triangles of the built-in
 * shapes. Each generator reads its parameters through ShapeParams, feeds points and normals to a
 * MeshBuilder and returns the finished mesh. A bad parameter does not stop it: the getter notes
 * the error and hands back its fallback, so a mesh comes out either way, and only
 * ShapeParams::Finish tells whether it may be kept. Finish has to run after the generator, because
 * it takes keys nobody has read for unknown ones.
 */
#include "engine/mesh/MeshShapes.h"

#include <algorithm>
#include <cmath>

#include "engine/mesh/MeshBuilder.h"
#include "engine/platform/Json.h"

namespace engine::shapes {

// Notes the key even when it is absent, since Finish compares the description against these names.
// The result points into json_, and null means the parameter was not given.
const Json* ShapeParams::Get(const char* key) {
  used_.emplace_back(key);
  if (!json_.contains(key)) return nullptr;
  return &json_[key];
}

// Only the first error is kept, so a later one, such as an unknown key found in Finish, cannot
// hide it.
void ShapeParams::Fail(const char* key, const std::string& why) {
  if (error_.empty()) error_ = shape_ + ": " + key + ": " + why;
}

float ShapeParams::Number(const char* key, float fallback) {
  const Json* j = Get(key);
  if (!j) return fallback;
  if (!IsFloatNumber(*j)) {
    Fail(key, "expected a number");
    return fallback;
  }
  return j->get<float>();
}

float ShapeParams::Positive(const char* key, float fallback) {
  const float v = Number(key, fallback);
  // Written as a negation so that NaN fails too. If Number has already failed, its message stands.
  if (!(v > 0)) {
    Fail(key, "expected a positive number");
    return fallback;
  }
  return v;
}

int ShapeParams::Segments(const char* key, int fallback, int lo, int hi) {
  const Json* j = Get(key);
  if (!j) return fallback;
  // The range, both ends included, is tested as long long before narrowing to int, so a huge value
  // cannot wrap into it. A number written as 16.0 is refused as well.
  if (!j->is_number_integer() || j->get<long long>() < lo || j->get<long long>() > hi) {
    Fail(key, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return fallback;
  }
  return j->get<int>();
}

Vec3 ShapeParams::Size3(const char* key, Vec3 fallback) {
  const Json* j = Get(key);
  if (!j) return fallback;
  bool ok = j->is_array() && j->size() == 3;
  if (ok)
    for (const auto& e : *j) ok = ok && IsFloatNumber(e) && e.get<double>() > 0;
  if (!ok) {
    Fail(key, "expected [x, y, z] of positive numbers");
    return fallback;
  }
  return {(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>()};
}

Vec2 ShapeParams::Size2(const char* key, Vec2 fallback) {
  const Json* j = Get(key);
  if (!j) return fallback;
  bool ok = j->is_array() && j->size() == 2;
  if (ok)
    for (const auto& e : *j) ok = ok && IsFloatNumber(e) && e.get<double>() > 0;
  if (!ok) {
    Fail(key, "expected [x, z] of positive numbers");
    return fallback;
  }
  return {(*j)[0].get<float>(), (*j)[1].get<float>()};
}

// An absent curve and a bad one both come back empty, but only the bad one records an error.
std::vector<Vec2> ShapeParams::Curve(const char* key) {
  std::vector<Vec2> out;
  const Json* j = Get(key);
  if (!j) return out;
  if (!j->is_array()) {
    Fail(key, "expected a list of [t, value] pairs");
    return {};
  }
  for (const auto& e : *j) {
    const bool ok = e.is_array() && e.size() == 2 && IsFloatNumber(e[0]) && IsFloatNumber(e[1]) &&
                    e[0].get<double>() >= 0 && e[0].get<double>() <= 1;
    if (!ok) {
      Fail(key, "expected a list of [t, value] pairs with t from 0 to 1");
      return {};
    }
    out.emplace_back(e[0].get<float>(), e[1].get<float>());
  }
  // Callers get the points in rising t whatever order they were written in. Stable, so pairs with
  // equal t keep their written order: [1, 4], [0.5, 1], [0.5, 2] becomes (0.5, 1), (0.5, 2), (1,
  // 4).
  std::stable_sort(out.begin(), out.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
  return out;
}

// A generator must read all its parameters on every path: one it skips is reported here as unknown
// when the description gives it.
bool ShapeParams::Finish(std::string& error) {
  for (auto it = json_.begin(); it != json_.end(); ++it)
    if (std::find(used_.begin(), used_.end(), it.key()) == used_.end()) {
      Fail(it.key().c_str(), "unknown parameter");
      break;
    }
  error = error_;
  return error_.empty();
}

MeshData Box(ShapeParams& p) {
  const Vec3 h = p.Size3("size", Vec3(1)) * 0.5f;
  MeshBuilder b;
  // Each face: normal, then two in-face axes whose extents span it.
  const Vec3 axes[6][3] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                           {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
  for (const auto& f : axes) {
    const Vec3 n = f[0], u = f[1], v = f[2];
    // Componentwise products with the half size: for size [1, 2, 1] the +y face has its middle at
    // (0, 1, 0) and reaches 0.5 along x and z.
    const Vec3 c = n * h, du = u * h, dv = v * h;
    const uint32_t a = b.AddVertex(c - du - dv, n, {0, 0});
    const uint32_t b1 = b.AddVertex(c + du - dv, n, {1, 0});
    const uint32_t c1 = b.AddVertex(c + du + dv, n, {1, 1});
    const uint32_t d = b.AddVertex(c - du + dv, n, {0, 1});
    b.AddQuad(a, b1, c1, d);
  }
  return b.Finish();
}

MeshData Sphere(ShapeParams& p) {
  const float r = p.Positive("radius", 0.5f);
  const int seg = p.Segments("segments", 16);
  MeshBuilder b;
  b.AddGrid(std::max(2, seg / 2), seg, [r](float u, float v, Vec3& pos, Vec3& n) {
    // v runs from the south pole to the north, u once around from +z: u = 0.25, v = 0.5 gives the
    // normal (1, 0, 0).
    const float lat = (v - 0.5f) * kPi, lon = u * 2 * kPi;
    n = Vec3(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
    pos = n * r;
  });
  return b.Finish();
}

MeshData Capsule(ShapeParams& p) {
  const float r = p.Positive("radius", 0.5f);
  // The height includes both caps, so it cannot be less than the diameter; at that limit the
  // straight part is zero and the capsule is a sphere.
  const float height = std::max(p.Positive("height", 2.0f), 2 * r);
  const int seg = p.Segments("segments", 16);
  const float half = height * 0.5f - r;  // half the straight part
  std::vector<Vec2> profile, normals;
  const int capRows = std::max(2, seg / 4);
  for (int i = 0; i <= capRows; ++i) {  // bottom pole up to the equator
    const float a = -kPi / 2 + kPi / 2 * i / capRows;
    normals.emplace_back(std::cos(a), std::sin(a));
    profile.emplace_back(r * std::cos(a), -half + r * std::sin(a));
  }
  // The equator comes a second time, at +half, with the same sideways normal; the straight wall
  // spans the two. With radius 0.5 and height 2 they lie at y = -0.5 and 0.5.
  for (int i = 0; i <= capRows; ++i) {  // equator up to the top pole
    const float a = kPi / 2 * i / capRows;
    normals.emplace_back(std::cos(a), std::sin(a));
    profile.emplace_back(r * std::cos(a), half + r * std::sin(a));
  }
  MeshBuilder b;
  b.AddLathe(profile, normals, seg);
  return b.Finish();
}

MeshData Cylinder(ShapeParams& p) {
  const float r = p.Positive("radius", 0.5f);
  const float h = p.Positive("height", 2.0f) * 0.5f;
  const int seg = p.Segments("segments", 16);
  MeshBuilder b;
  b.AddLathe({{r, -h}, {r, h}}, {{1, 0}, {1, 0}}, seg);
  // The caps bring their own rims with vertical normals, so the edge to the wall is shaded sharp.
  b.AddCap(r, h, 1, seg);
  b.AddCap(r, -h, -1, seg);
  return b.Finish();
}

MeshData Plane(ShapeParams& p) {
  const Vec2 size = p.Size2("size", Vec2(10));
  const int sub = p.Segments("subdivisions", 1, 1, 256);
  MeshBuilder b;
  b.AddGrid(sub, sub, [size](float u, float v, Vec3& pos, Vec3& n) {
    // The Vec2 size holds the z extent in its y.
    pos = Vec3((u - 0.5f) * size.x, 0, (v - 0.5f) * size.y);
    n = Vec3(0, 1, 0);
  }, size * 0.25f);  // one texture repeat every 4 m
  return b.Finish();
}

MeshData Disc(ShapeParams& p) {
  const float r = p.Positive("radius", 0.5f);
  const int seg = p.Segments("segments", 24);
  MeshBuilder b;
  b.AddCap(r, 0, 1, seg);
  return b.Finish();
}

MeshData Torus(ShapeParams& p) {
  const float ring = p.Positive("radius", 0.5f);
  const float tube = p.Positive("tube", 0.15f);
  const int seg = p.Segments("segments", 20);
  std::vector<Vec2> profile, normals;
  const int around = std::max(6, seg / 2);
  for (int i = 0; i <= around; ++i) {  // the tube's circle, from the inside bottom round the outside
    // The angle falls through a full turn, so the outer side is walked upwards, as in the
    // cylinder's profile. With ring 0.5 and tube 0.15, a quarter turn leads from (0.5, -0.15) to
    // (0.65, 0). The last point repeats the first to close the tube.
    const float a = -kPi / 2 - 2 * kPi * i / around;
    normals.emplace_back(-std::cos(a), std::sin(a));
    profile.emplace_back(ring - tube * std::cos(a), tube * std::sin(a));
  }
  MeshBuilder b;
  b.AddLathe(profile, normals, seg);
  return b.Finish();
}

MeshData Ramp(ShapeParams& p) {
  const float w = p.Positive("width", 3.0f) * 0.5f;
  const float len = p.Positive("length", 6.0f);
  const float h = p.Positive("height", 2.0f);
  MeshBuilder b;
  // Perpendicular to the slope direction (0, h, len): for length 6 and height 2, (0, 6, -2) dot
  // (0, 2, 6) is 12 - 12 = 0.
  const Vec3 slopeN = Normalized(Vec3(0, len, -h));
  auto quad = [&b](Vec3 a, Vec3 c, Vec3 d, Vec3 e, Vec3 n) {
    // C++ leaves the order of these AddVertex calls open, so vertex numbering may vary by
    // compiler, but each index still reaches its own corner.
    b.AddQuad(b.AddVertex(a, n, {0, 0}), b.AddVertex(c, n, {1, 0}), b.AddVertex(d, n, {1, 1}),
              b.AddVertex(e, n, {0, 1}));
  };
  quad({-w, 0, 0}, {w, 0, 0}, {w, h, len}, {-w, h, len}, slopeN);     // riding surface
  quad({-w, 0, 0}, {w, 0, 0}, {w, 0, len}, {-w, 0, len}, {0, -1, 0});  // underside
  quad({-w, 0, len}, {w, 0, len}, {w, h, len}, {-w, h, len}, {0, 0, 1});
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 n(side, 0, 0);
    b.AddTriangle(b.AddVertex({side * w, 0, 0}, n, {0, 0}), b.AddVertex({side * w, 0, len}, n, {1, 0}),
                  b.AddVertex({side * w, h, len}, n, {1, 1}));
  }
  return b.Finish();
}

}  // namespace engine::shapes
