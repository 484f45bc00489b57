// The UI particle graphic: one quad per live particle with the right corners
// and sheet frame, nothing for a hidden object, real-time motion while the
// game is paused, and a hidden 3D material for the system it draws.

#include <filesystem>

#include "UiFixture.h"
#include "app/GameRegistry.h"
#include "engine/loop/Time.h"
#include "engine/particles/ParticleBillboards.h"
#include "engine/platform/Log.h"
#include "engine/render/Screenshot.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UiTexture.h"
#include "services/UIParticleSystems.h"

namespace {

using engine::Vec2;
using uitest::Element;

// A still system (no emission, no gravity) that the test fills by hand.
std::string Effect(const std::string& extra = "", const std::string& sheet = "") {
  // `sheet` is a whole JSON object placed inside the ParticleSystem entry. `extra` is spliced in
  // after the UIParticleSystems type, so it must bring its own leading comma, as in `,
  // "particleTexture": "UI/Sheet"`. The result is a list body without brackets, the form Element()
  // takes.
  return R"({"type": "ParticleSystem", "main": {"maxParticles": 8, "gravityModifier": 0, "startSpeed": 0},
            "emission": {"enabled": false})" +
         (sheet.empty() ? std::string() : ", \"textureSheetAnimation\": " + sheet) + R"(},
          {"type": "UIParticleSystems")" + extra + "}";
}

// Size and lifetime start equal to their start values, so the particle is at progress 0 until a
// test lowers remainingLifetime. Ten seconds outlasts the longest run here, 60 frames.
engine::Particle At(engine::Vec3 position, float size, float rotation) {
  engine::Particle p;
  p.position = position;
  p.size = p.startSize = size;
  p.rotation = rotation;
  p.color = p.startColor = engine::Color(1, 0.5f, 0.25f, 1);
  p.remainingLifetime = p.startLifetime = 10;
  return p;
}

class UIParticleSystemsTest : public uitest::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // Must come before any Build(): the templates name UIParticleSystems, a type of the game and
    // not of the engine.
    RegisterGameComponents();
  }
  /// Builds the effect under a canvas and returns its object.
  engine::SceneObject* Fx(const std::string& extra = "", const std::string& sheet = "") {
    // `root` keeps the canvas, not the effect, so that a test can hide or destroy the whole tree
    // through it.
    root = Build(uitest::CanvasWith(Element("Fx", R"("sizeDelta": [200, 200])", Effect(extra, sheet))));
    return Find(root, "Fx");
  }
  const std::vector<engine::UiVertex>& Mesh(engine::SceneObject* fx) {
    // The builder is shared by successive calls, so it is emptied first. The returned reference
    // points into it, and the next call overwrites what it shows.
    mesh.Clear();
    fx->GetComponent<UIParticleSystems>()->OnPopulateMesh(mesh);
    return mesh.Vertices();
  }
  engine::SceneObject* root = nullptr;
  engine::UiMeshBuilder mesh;
};

TEST_F(UIParticleSystemsTest, CornersFollowPositionSizeAndReversedRotation) {
  // Corners run bottom-left, top-left, top-right, bottom-right as seen before rotation, with y up.
  // Each is the centre plus or minus half the size along the rotated right and up axes.
  struct Case {
    engine::Vec3 position;
    float size, rotation;
    Vec2 corners[4];
  };
  // In the first case half of size 4 is 2, so x spans 8..12 and y 18..22, and the z of 5 has no
  // effect. At 90 degrees the first corner is -right - up = (0, 1) + (-1, 0) = (-1, 1).
  const Case cases[] = {
      {{10, 20, 5}, 4, 0, {{8, 18}, {8, 22}, {12, 22}, {12, 18}}},
      // 90 degrees turns clockwise on screen: r = -pi/2, right (0, -1), up (1, 0).
      {{0, 0, 0}, 2, 90, {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}},
      {{0, 0, 0}, 2, -90, {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotation);
    auto* fx = Fx();
    fx->GetComponent<engine::ParticleSystem>()->Emit(At(c.position, c.size, c.rotation));
    const auto& v = Mesh(fx);
    ASSERT_EQ(v.size(), 4u);
    // Two triangles share the four corners.
    ASSERT_EQ(mesh.Indices().size(), 6u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(v[i].position.x, c.corners[i].x, 1e-5f) << "corner " << i;
      EXPECT_NEAR(v[i].position.y, c.corners[i].y, 1e-5f) << "corner " << i;
      EXPECT_EQ(v[i].color, engine::Color(1, 0.5f, 0.25f, 1));
    }
    scene().Destroy(root);
  }
}

TEST_F(UIParticleSystemsTest, SheetFramesPickTheirTile) {
  const std::string store = testsupport::FreshDir("store");
  std::filesystem::create_directories(store + "/UI");
  ASSERT_TRUE(engine::Screenshot::WritePng(store + "/UI/Sheet.png", 8, 4, std::vector<uint8_t>(8 * 4 * 4, 255)));
  // The store is the resource root only while the effect is built, so the test relies on the
  // texture being resolved by then and not at the first mesh.
  engine::Resources::SetRoot(store);
  auto* fx = Fx(R"(, "particleTexture": "UI/Sheet")", R"({"enabled": true, "tilesX": 4, "tilesY": 2})");
  engine::Resources::SetRoot(FLUME_RESOURCES_DIR);
  auto* ps = fx->GetComponent<engine::ParticleSystem>();
  engine::Particle p = At({0, 0, 0}, 2, 0);
  p.remainingLifetime = 4;  // 60 % of its 10 s life
  ps->Emit(p);

  struct Case {
    const char* what;
    engine::SheetMode mode;
    int rowIndex, cycleCount;
    float uMin, vMin, uMax, vMax;
  };
  // Progress is 0.6. Over the whole sheet 0.6 * 8 = 4.8 gives frame 4: column 0, row 1, so u
  // 0..0.25 and v 0.5..1. In a single row 0.6 * 4 = 2.4 gives column 2, plus 4 for row 1. Two
  // cycles make 1.2, whose fraction 0.2 * 8 = 1.6 gives frame 1.
  const Case cases[] = {
      {"whole sheet: frame 4", engine::SheetMode::WholeSheet, 0, 1, 0, 0.5f, 0.25f, 1},
      {"single row 1: frame 6", engine::SheetMode::SingleRow, 1, 1, 0.5f, 0.5f, 0.75f, 1},
      {"two cycles: progress 0.2, frame 1", engine::SheetMode::WholeSheet, 0, 2, 0.25f, 0, 0.5f, 0.5f},
      {"row 2 of 2 wraps to frame 2", engine::SheetMode::SingleRow, 2, 1, 0.5f, 0, 0.75f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ps->textureSheetAnimation.mode = c.mode;  // read live at every rebuild
    ps->textureSheetAnimation.rowIndex = c.rowIndex;
    ps->textureSheetAnimation.cycleCount = c.cycleCount;
    const auto& v = Mesh(fx);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0].uv.x, c.uMin, 1e-6f);
    EXPECT_NEAR(v[0].uv.y, c.vMin, 1e-6f);
    EXPECT_NEAR(v[1].uv.y, c.vMax, 1e-6f);
    EXPECT_NEAR(v[2].uv.x, c.uMax, 1e-6f);
    EXPECT_NEAR(v[3].uv.y, c.vMin, 1e-6f);
  }
}

TEST_F(UIParticleSystemsTest, WithoutATextureQuadsArePlainColourEvenWithASheet) {
  auto* fx = Fx("", R"({"enabled": true, "tilesX": 4, "tilesY": 2})");
  fx->GetComponent<engine::ParticleSystem>()->Emit(At({0, 0, 0}, 2, 30));
  // The plain colour comes from the atlas's white texels, so tile coordinates from the sheet would
  // sample glyphs instead.
  EXPECT_EQ(fx->GetComponent<UIParticleSystems>()->MainTexture(), engine::UiTextures::kAtlas);
  for (const engine::UiVertex& v : Mesh(fx)) EXPECT_EQ(v.uv, engine::UiMeshBuilder::WhiteUv());
}

TEST_F(UIParticleSystemsTest, AnInactiveObjectBuildsAnEmptyMesh) {
  auto* fx = Fx();
  fx->GetComponent<engine::ParticleSystem>()->Emit(At({0, 0, 0}, 2, 0));
  ASSERT_EQ(Mesh(fx).size(), 4u);
  // The canvas is switched off, not the effect itself, so the graphic has to respect an inactive
  // ancestor.
  root->SetActive(false);
  fx->GetComponent<engine::ParticleSystem>()->Emit(At({0, 0, 0}, 2, 0));  // handed one while hidden
  // Called directly because Mesh() would empty the builder first and hide a quad left over from
  // before.
  fx->GetComponent<UIParticleSystems>()->OnPopulateMesh(mesh);  // over the earlier build's quad
  EXPECT_TRUE(mesh.Vertices().empty());
  EXPECT_TRUE(mesh.Indices().empty());
}

TEST_F(UIParticleSystemsTest, ParticlesKeepMovingAtTimeScaleZero) {
  // Two systems falling under the same gravity; only the one drawn in the UI runs on real time.
  const std::string falling = R"({"type": "ParticleSystem", "main": {"maxParticles": 4, "gravityModifier": 10,
      "startSpeed": 0}, "emission": {"enabled": false}})";
  // Both systems share one `falling` text, so the UIParticleSystems component is the only
  // difference between them.
  root = Build(uitest::CanvasWith(Element("Fx", R"("sizeDelta": [200, 200])", falling + R"(, {"type": "UIParticleSystems"})") +
                                  "," + Element("World", R"("sizeDelta": [200, 200])", falling)));
  auto* fx = Find(root, "Fx");
  auto* world = FindComponent<engine::ParticleSystem>(root, "World");
  fx->GetComponent<engine::ParticleSystem>()->Emit(At({0, 0, 0}, 2, 0));
  world->Emit(At({0, 0, 0}, 2, 0));
  engine::Time::SetTimeScale(0);
  RunFrames(60);
  // One second of real time at 98.1 units/s²: about 49 units down (stepped: 49.9).
  const float y = fx->GetComponent<engine::ParticleSystem>()->Particles().at(0).position.y;
  // Adding gravity to the velocity before each of 60 moves gives 98.1 * (60 * 61 / 2) / 3600 =
  // 49.9. The tolerance is narrow enough to tell this from the exact 49.05.
  EXPECT_NEAR(y, -49.9f, 0.5f);
  EXPECT_EQ(world->Particles().at(0).position.y, 0.0f) << "a plain system is paused with the game";
  // Goes through the UI's own rebuild instead of calling OnPopulateMesh, so a mesh left stale
  // after the particle moved would show.
  ui->BuildDrawList();
  const auto& drawn = fx->GetComponent<UIParticleSystems>()->MeshVertices();
  ASSERT_EQ(drawn.size(), 4u);
  // Vertex 0 is the bottom-left corner, half of size 2 below the centre.
  EXPECT_NEAR(drawn[0].position.y, y - 1, 1e-3f) << "the drawn quad is rebuilt where the particle is";
}

TEST_F(UIParticleSystemsTest, TheSystemsOwnRendererDrawsNothingIn3D) {
  // Capturing starts before the build, since a warning about the material would be logged while
  // the effect is set up.
  engine::LogCapture log;
  auto* fx = Fx();
  const auto* look = fx->GetComponent<engine::ParticleSystemRenderer>();
  ASSERT_TRUE(look && look->material);
  EXPECT_TRUE(look->material->DrawsNothing());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << "the hidden shader is a known name";
}

TEST_F(UIParticleSystemsTest, WithoutAParticleSystemItWarnsAndDisablesItself) {
  engine::LogCapture log;
  root = Build(uitest::CanvasWith(Element("Fx", R"("sizeDelta": [200, 200])", R"({"type": "UIParticleSystems"})")));
  auto* g = FindComponent<UIParticleSystems>(root, "Fx");
  EXPECT_FALSE(g->Enabled());
  EXPECT_TRUE(log.Contains("Fx"));
  ui->BuildDrawList();
  // The disabled graphic is the only one on the canvas, so nothing at all is drawn.
  EXPECT_EQ(ui->DrawnLastFrame(), 0);
}

}  // namespace
