/*
 * Checks the meshes that MeshLibrary builds from JSON descriptions: their geometry, their sharing,
 * their error messages and their use through templates. Most tests go through the Build helper,
 * which reports a failed build, while tests of bad input call the library directly to read the
 * error. Shapes and built meshes live in static state of the library, so registrations and held
 * meshes can be seen by code outside a single test. The template tests at the end run in a scene,
 * where MeshFilter components hold the meshes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "engine/mesh/MeshDescription.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/mesh/MeshShapes.h"
#include "engine/platform/Json.h"
#include "engine/resources/Template.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// A failure is recorded but the null handle is still returned, because the ASSERT macros work only
// in functions returning void. A test that should stop there must assert on the result itself.
MeshHandle Build(const Json& j) {
  std::string error;
  MeshHandle m = MeshLibrary::Build(j, error);
  EXPECT_TRUE(m) << j.dump() << ": " << error;
  return m;
}

struct ShapeCase {
  const char* json;
  // False for the open surfaces and also for the torus, whose inner wall faces its centre.
  bool closedConvex;  // normals point away from the centre
};

// The description stays text until the test body runs. By then the suite's environment has
// registered the trough, which one of the cases needs.
class EveryShape : public ::testing::TestWithParam<ShapeCase> {};

// The renderer culls back faces of clockwise triangles, so every triangle must wind
// clockwise seen from the side its normals face, and normals must be unit length.
TEST_P(EveryShape, IsValidWithUnitNormalsAndFrontFacingTriangles) {
  const MeshHandle m = Build(Json::parse(GetParam().json));
  ASSERT_TRUE(m);
  std::string why;
  // The loops below index positions and normals without a range check, so an invalid mesh has to
  // stop the test here.
  ASSERT_TRUE(m->IsValid(&why)) << why;
  ASSERT_EQ(m->normals.size(), m->positions.size());
  ASSERT_EQ(m->uvs.size(), m->positions.size());
  for (const Vec3& n : m->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
  const Vec3 centre = (m->boundsMin + m->boundsMax) * 0.5f;
  for (size_t i = 0; i < m->indices.size(); i += 3) {
    const Vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]], c = m->positions[m->indices[i + 2]];
    // The sum is not normalized, since only the sign of the dot products matters.
    const Vec3 n = m->normals[m->indices[i]] + m->normals[m->indices[i + 1]] + m->normals[m->indices[i + 2]];
    ASSERT_GT(glm::dot(glm::cross(b - a, c - a), n), 0) << "triangle " << i / 3 << " faces away from its normals";
    if (GetParam().closedConvex) {
      // The line from the middle of the bounds to the middle of the triangle points outwards on a
      // closed convex shape, so the normals must agree with it.
      ASSERT_GT(glm::dot((a + b + c) / 3.0f - centre, n), 0) << "triangle " << i / 3;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryShape,
                         ::testing::Values(ShapeCase{R"({"shape": "box", "size": [1, 2, 3]})", true},
                                           ShapeCase{R"({"shape": "sphere", "radius": 0.7})", true},
                                           ShapeCase{R"({"shape": "capsule", "radius": 0.3, "height": 1.5})", true},
                                           ShapeCase{R"({"shape": "cylinder", "radius": 0.5, "height": 2})", true},
                                           ShapeCase{R"({"shape": "plane", "size": [4, 6], "subdivisions": 3})", false},
                                           ShapeCase{R"({"shape": "disc", "radius": 2})", false},
                                           ShapeCase{R"({"shape": "torus", "radius": 1, "tube": 0.2})", false},
                                           ShapeCase{R"({"shape": "ramp", "width": 3, "length": 6, "height": 2})", true},
                                           ShapeCase{R"({"shape": "trough", "length": 8, "startHeight": 2,
                                                         "endHeight": 0, "profile": [[0.8, 0], [1, 1]],
                                                         "curve": [[0, 0], [1, 1.5]]})", false}));

TEST(MeshLibrary, SizesMatchTheirParameters) {
  const MeshHandle box = Build({{"shape", "box"}, {"size", {1, 2, 3}}});
  EXPECT_EQ(box->boundsMax - box->boundsMin, Vec3(1, 2, 3));
  const MeshHandle capsule = Build({{"shape", "capsule"}, {"radius", 0.25}, {"height", 2}});
  // The height includes the round caps: the total is 2, not 2 plus two radii.
  EXPECT_NEAR(capsule->boundsMax.y - capsule->boundsMin.y, 2, 1e-4);
  EXPECT_NEAR(capsule->boundsMax.x, 0.25, 1e-3);
  const MeshHandle ramp = Build({{"shape", "ramp"}, {"width", 3}, {"length", 6}, {"height", 2}});
  // A ramp is centred across x but starts at zero in y and z, unlike the plane below, which is
  // centred on both its axes.
  EXPECT_EQ(ramp->boundsMin, Vec3(-1.5f, 0, 0));
  EXPECT_EQ(ramp->boundsMax, Vec3(1.5f, 2, 6));
  const MeshHandle plane = Build({{"shape", "plane"}, {"size", {4, 6}}});
  EXPECT_EQ(plane->boundsMax, Vec3(2, 0, 3));
}

// The lowest point of the channel across x at a given z (the floor centre).
float FloorAt(const MeshData& m, float z, float& x) {
  // Returned unchanged, with x left as it was, when no vertex matches. Only vertices are looked
  // at, so z has to fall on a row of them.
  float best = 1e9f;
  for (size_t i = 0; i < m.positions.size(); ++i) {
    const Vec3& p = m.positions[i];
    // The normal must point mostly upwards, which leaves out steep walls and undersides.
    if (std::abs(p.z - z) < 1e-3f && m.normals[i].y > 0.5f && p.y < best) {
      best = p.y;
      x = p.x;
    }
  }
  return best;
}

TEST(MeshLibrary, TroughFloorFollowsHeightsProfileAndCurve) {
  // In profile and curve the first number of a pair runs from 0 to 1 along the length; the second
  // is added height or sideways shift. Halfway, the heights 3 and -1 average to 1, the profile
  // adds 1, and the curve has moved the floor by half of 2.
  const MeshHandle m = Build({{"shape", "trough"}, {"length", 10}, {"startHeight", 3}, {"endHeight", -1},
                              {"width", 3}, {"depth", 0.8}, {"lip", 0.3}, {"segments", 10},
                              {"profile", {{0, 0}, {0.5, 1}, {1, 0}}}, {"curve", {{0, 0}, {1, 2}}}});
  float x = 0;
  EXPECT_NEAR(FloorAt(*m, 0, x), 3, 1e-4);
  EXPECT_NEAR(x, 0, 1e-4);
  EXPECT_NEAR(FloorAt(*m, 10, x), -1, 0.02);  // the end's slope tilts the normal a little
  EXPECT_NEAR(x, 2, 1e-4);
  EXPECT_NEAR(FloorAt(*m, 5, x), 1 + 1, 1e-4);  // halfway down, plus the bump
  EXPECT_NEAR(x, 1, 1e-4);
  // The lips sit depth above the floor, width/2 + lip out from the centre line.
  EXPECT_NEAR(m->boundsMax.y, 3 + 0.8f, 1e-4);
  // 3 / 2 + 0.3 = 1.8 to the left, reached at the start, where the curve has not yet shifted the
  // channel towards positive x.
  EXPECT_NEAR(m->boundsMin.x, -1.8f, 1e-4);
  EXPECT_NEAR(m->boundsMax.z, 10, 1e-4);
}

TEST(MeshLibrary, IdenticalDescriptionsShareOneMesh) {
  const Json a = Json::parse(R"({"shape": "sphere", "radius": 0.31, "segments": 12})");
  // The same members in another order, which must lead to the same mesh.
  const Json b = Json::parse(R"({"segments": 12, "radius": 0.31, "shape": "sphere"})");
  EXPECT_EQ(Build(a), Build(b));
  EXPECT_NE(Build(a), Build({{"shape", "sphere"}, {"radius", 0.32}, {"segments", 12}}));
  const Json slide = Json::parse(R"({"shape": "trough", "length": 20, "profile": [[0, 0], [0.5, 0.3], [1, 0]]})");
  EXPECT_EQ(Build(slide), Build(Json::parse(R"({"profile": [[0, 0], [0.5, 0.3], [1, 0]], "length": 20, "shape": "trough"})")));
  // Nested lists count in full: a last height of 0.01 instead of 0, or one pair fewer, makes a
  // different mesh.
  EXPECT_NE(Build(slide), Build(Json::parse(R"({"shape": "trough", "length": 20, "profile": [[0, 0], [0.5, 0.3], [1, 0.01]]})")));
  EXPECT_NE(Build(slide), Build(Json::parse(R"({"shape": "trough", "length": 20, "profile": [[0, 0], [0.5, 0.3]]})")));
}

// Scenery merged into one mesh: every copy lands where its placement puts it,
// turned and scaled, still facing outwards (a mirroring scale keeps the winding).
TEST(MeshLibrary, CompoundPlacesEveryCopy) {
  // A rotation quaternion holds the sine and cosine of half the angle. For 90 degrees both are
  // those of 45 degrees, the square root of one half.
  const float s = std::sqrt(0.5f);  // a quarter turn about y
  // A placement is ten numbers: position, rotation as x, y, z, w, then scale. The first copy is
  // only moved, the second is turned about y and stretched to three times its height, and the
  // third is mirrored in x.
  const Json j = {{"shape", "compound"},
                  {"parts", Json::array({{{"mesh", {{"shape", "box"}, {"size", {2, 1, 1}}}},
                                          {"at", Json::array({Json::array({10, 0, 0, 0, 0, 0, 1, 1, 1, 1}),
                                                              Json::array({0, 5, 0, 0, s, 0, s, 1, 3, 1}),
                                                              Json::array({-10, 0, 0, 0, 0, 0, 1, -1, 1, 1})})}}})}};
  const MeshHandle box = Build({{"shape", "box"}, {"size", {2, 1, 1}}});
  const MeshHandle m = Build(j);
  ASSERT_TRUE(m && box);
  EXPECT_EQ(m->TriangleCount(), 3 * box->TriangleCount());
  // The box is 2 long, so copies centred at -10 and 10 reach 1 further out.
  EXPECT_NEAR(m->boundsMin.x, -11, 1e-4);
  EXPECT_NEAR(m->boundsMax.x, 11, 1e-4);
  EXPECT_NEAR(m->boundsMax.y, 5 + 1.5f, 1e-4) << "the middle copy is three times as tall";
  EXPECT_NEAR(m->boundsMax.z, 1, 1e-4) << "and turned: its length lies along z";
  // Here t is an offset into the index list, not a triangle number, so it has to be a multiple of
  // 3.
  auto winding = [](const MeshData& mesh, size_t t) {  // which way the corners turn about the stored normal
    const Vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]], c = mesh.positions[mesh.indices[t + 2]];
    return glm::dot(glm::cross(b - a, c - a), mesh.normals[mesh.indices[t]]) > 0;
  };
  const bool boxWinding = winding(*box, 0);
  for (size_t t = 0; t < m->indices.size(); t += 3) {
    const Vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]], c = m->positions[m->indices[t + 2]];
    // One corner is enough to tell the copies apart: the outer ones span 9 to 11 on either side,
    // and the turned middle one stays within 0.5 of x = 0.
    const Vec3 centre = a.x > 5 ? Vec3(10, 0, 0) : a.x < -5 ? Vec3(-10, 0, 0) : Vec3(0, 5, 0);
    EXPECT_GT(glm::dot(m->normals[m->indices[t]], (a + b + c) / 3.0f - centre), 0) << "normal of triangle " << t / 3;
    // Mirroring reverses the way corners turn. The third copy matches the plain box only if its
    // corner order was swapped to make up for it.
    EXPECT_EQ(winding(*m, t), boxWinding) << "winding of triangle " << t / 3;
  }
}

TEST(MeshLibrary, BadDescriptionsNameTheProblem) {
  // Each pair is a description and a piece of the message it must cause. All the texts are valid
  // JSON, so the refusal comes from the library and not the parser. Of the two bad placements, one
  // has 7 numbers instead of 10 and the other a rotation of four zeros, which describes no
  // rotation.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"radius": 1})", "mesh description"},
      {R"({"shape": "cube"})", "unknown shape \"cube\""},
      {R"({"shape": "box", "size": [1, -1, 1]})", "box: size"},
      {R"({"shape": "box", "sise": [1, 1, 1]})", "box: sise: unknown parameter"},
      {R"({"shape": "sphere", "segments": 2})", "sphere: segments"},
      {R"({"shape": "sphere", "radius": "big"})", "sphere: radius"},
      {R"({"shape": "trough", "profile": [[1.5, 0]]})", "trough: profile"},
      {R"({"shape": "trough", "curve": 3})", "trough: curve"},
      {R"({"shape": "trough", "depth": 0})", "trough: depth"},
      {R"({"shape": "compound", "parts": []})", "compound: expected a non-empty list"},
      {R"({"shape": "compound", "parts": [{"mesh": {"shape": "cube"}, "at": []}]})", "compound: part 0: unknown shape"},
      {R"({"shape": "compound", "parts": [{"mesh": {"shape": "box"}, "at": [[0, 0, 0, 0, 0, 0, 1]]}]})", "compound: part 0: a placement"},
      {R"({"shape": "compound", "parts": [{"mesh": {"shape": "box"}, "at": [[0, 0, 0, 0, 0, 0, 0, 1, 1, 1]]}]})", "compound: part 0: a placement"},
      {R"({"shape": "compound", "parts": [], "scale": 2})", "compound: unknown member"},
  };
  for (const auto& [json, expected] : cases) {
    // A fresh string for each case, so a message from an earlier one cannot satisfy the search.
    std::string error;
    EXPECT_FALSE(MeshLibrary::Build(Json::parse(json), error)) << json;
    EXPECT_NE(error.find(expected), std::string::npos) << json << " gave: " << error;
  }
}

// The game adds shapes of its own (the slide's trough among them); an unknown
// shape's error names every shape there is, the game's included.
TEST(MeshLibrary, ShapesTheGameRegistersBuildLikeTheEnginesOwn) {
  // Nothing here takes the name out again, so crate stays registered for whatever runs later in
  // the process.
  MeshLibrary::RegisterShape("crate", [](shapes::ShapeParams& p) { return shapes::Box(p); });
  const MeshHandle crate = Build({{"shape", "crate"}, {"size", {1, 2, 1}}});
  ASSERT_TRUE(crate);
  EXPECT_NEAR(crate->boundsMax.y, 1, 1e-5);
  std::string error;
  EXPECT_FALSE(MeshLibrary::Build(Json{{"shape", "barrel"}}, error));
  // The game's shapes are listed in alphabetical order among the engine's: crate stands between
  // capsule and cylinder. Compound comes last, outside that order.
  EXPECT_NE(error.find("(box, capsule, crate, cylinder"), std::string::npos) << error;
  EXPECT_NE(error.find("trough, compound)"), std::string::npos) << error;
  // Compound meshes stay the library's own: the name cannot be taken.
  MeshLibrary::RegisterShape("compound", [](shapes::ShapeParams& p) { return shapes::Box(p); });
  // Had the registration above taken effect, this description would build a box. The error shows
  // that compound's own rules still apply.
  EXPECT_FALSE(MeshLibrary::Build(Json{{"shape", "compound"}, {"size", {1, 1, 1}}}, error));
  EXPECT_NE(error.find("compound:"), std::string::npos) << error;
}

class MeshTemplates : public testsupport::EngineFixture {
 protected:
  // The override replaces the base set-up, so that has to be called by hand. Registration follows
  // before any template is parsed, since templates name MeshFilter by its type string.
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterMeshComponents();
  }
};

TEST_F(MeshTemplates, MeshFilterBuildsItsDescriptionAndRejectsBadOnesAtLoad) {
  std::string error;
  auto good = Template::Parse(R"({"components": [{"type": "MeshFilter", "mesh": {"shape": "torus", "tube": 0.1}}]})",
                              "Good.json", error);
  ASSERT_TRUE(good) << error;
  auto* filter = good->Instantiate(scene())->GetComponent<MeshFilter>();
  ASSERT_TRUE(filter->mesh);
  // Building the same description directly gives the very mesh the component holds, so templates
  // and direct calls share one cache.
  EXPECT_EQ(filter->mesh, Build({{"shape", "torus"}, {"tube", 0.1}}));
  ASSERT_TRUE(filter->description);
  EXPECT_EQ((*filter->description)["shape"], "torus");

  // Nothing is instantiated here: the mesh is already checked while the template is parsed.
  auto bad = Template::Parse(R"({"components": [{"type": "MeshFilter", "mesh": {"shape": "ramp", "width": -2}}]})",
                             "Bad.json", error);
  EXPECT_FALSE(bad);
  // The message leads from the file name through the path of the member inside it to the library's
  // own error.
  EXPECT_NE(error.find("Bad.json: /components/0/mesh: ramp: width"), std::string::npos) << error;
}

// A loaded template prepares its meshes once, for all its instances, but keeps
// none alive: memory follows what is instantiated, and a mesh released since
// the template loaded is built again.
TEST_F(MeshTemplates, ATemplateSharesItsMeshesWithItsInstancesButKeepsNoneAlive) {
  std::string error;
  auto t = Template::Parse(R"({"components": [{"type": "MeshFilter", "mesh": {"shape": "disc", "radius": 0.77}}]})",
                           "Disc.json", error);
  ASSERT_TRUE(t) << error;
  SceneObject* first = t->Instantiate(scene());
  SceneObject* second = t->Instantiate(scene());
  EXPECT_EQ(first->GetComponent<MeshFilter>()->mesh, second->GetComponent<MeshFilter>()->mesh);
  EXPECT_EQ(first->GetComponent<MeshFilter>()->description, second->GetComponent<MeshFilter>()->description)
      << "instances share the template's description";
  // Both objects hold the mesh through their filters, so both must be gone before it counts as
  // unused.
  scene().Destroy(first);
  scene().Destroy(second);
  RunFrames(1);
  MeshLibrary::ReleaseUnused();
  // The count covers the whole cache, so a mesh still held anywhere else in the process would fail
  // this check too.
  EXPECT_EQ(MeshLibrary::CachedCount(), 0u) << "the template holds no mesh";
  // The template kept its description, which is all it needs to have the mesh built anew.
  const MeshHandle again = t->Instantiate(scene())->GetComponent<MeshFilter>()->mesh;
  ASSERT_TRUE(again);
  EXPECT_EQ(again, Build({{"shape", "disc"}, {"radius", 0.77}}));
}

}  // namespace
