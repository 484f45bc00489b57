/*
 * Boots a fresh engine and renderer before each test, lets the test fill the scene, then runs
 * frames and hands back their pixels. A test adds a camera and meshes, calls Frame, and judges the
 * Image by the share of pixels passing a colour predicate. The engine and renderer pointers are
 * shared by all helpers, and a second Boot replaces both, so cameras, meshes and settings must be
 * set up again after it.
 */
#pragma once
// A headless engine with a real GL renderer on SDL's offscreen driver, and
// helpers to build small scenes and look at the pixels they produce.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace testsupport {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  // Rows are tightly packed, four bytes a pixel: in a 160-wide image, (3, 2) starts at byte (2 *
  // 160 + 3) * 4 = 1292. Coordinates are not checked, so callers clamp them first.
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  /// Share of pixels in [x0, x1) x [y0, y1) that pass `test(r, g, b)`.
  double Share(int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& test) const {
    int hits = 0, total = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x, ++total) {
        const uint8_t* p = At(x, y);
        hits += test(p[0], p[1], p[2]) ? 1 : 0;
      }
    // Parts of the rectangle outside the image count neither as hits nor in the total. A rectangle
    // wholly outside gives 0 instead of dividing by zero.
    return total ? static_cast<double>(hits) / total : 0;
  }
};

inline bool Reddish(int r, int g, int b) { return r > 120 && r > 2 * g && r > 2 * b; }
inline bool Greenish(int r, int g, int b) { return g > 120 && g > 2 * r && g > 2 * b; }
// Green may come close to blue here, so pale water passes: (92, 199, 245) is bluish, though blue
// is not twice green.
inline bool Bluish(int r, int g, int b) { return b > 120 && b > 2 * r && b > r + 40 && b > g; }
inline bool Magenta(int r, int g, int b) { return r > 200 && b > 200 && g < 60; }

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override { Boot(); }
  void TearDown() override { eng.reset(); }

  void Boot(int width = 160, int height = 240, engine::EngineConfig config = {}) {
    // Destroys the old engine before the new one is built, so two never exist at once.
    eng.reset();
    config.headless = true;
    config.noRender = false;
    config.fixedDt = 1.0 / 60.0;
    config.seed = 1;
    config.windowWidth = width;
    config.windowHeight = height;
    if (config.dataDir.empty()) config.dataDir = FreshDir("data");
    config.resourcesDir = FLUME_RESOURCES_DIR;
    eng = std::make_unique<engine::Engine>(config);
    RegisterGameContent();  // the layers and shapes the game's content names
    engine::RegisterRenderComponents();
    // Reset on every Boot so one test's settings do not leak into the next; a test changes them
    // after Boot, not before.
    engine::RenderSettings::Current() = {};
    engine::RenderSettings::Current().fog = false;
    renderer = engine::InstallRenderer(*eng);
    // A failed ASSERT returns from Boot only: during SetUp gtest then skips the test body, but a
    // test calling Boot itself runs on.
    ASSERT_NE(renderer, nullptr) << "no GL context on the offscreen driver";
  }

  engine::Scene& scene() { return eng->GetScene(); }

  engine::Camera* AddCamera(engine::Vec3 position, engine::Vec3 euler) {
    auto* o = scene().CreateObject("Main Camera");
    o->tag = "MainCamera";
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetEulerAngles(euler);
    auto* c = o->AddComponent<engine::Camera>();
    c->clearColor = engine::Color(0, 0, 0, 1);
    return c;
  }

  engine::MeshRenderer* AddMesh(const engine::Json& mesh, engine::MaterialHandle material, engine::Vec3 position) {
    auto* o = scene().CreateObject("Mesh");
    o->GetTransform().SetPosition(position);
    std::string error;
    o->AddComponent<engine::MeshFilter>()->mesh = engine::MeshLibrary::Build(mesh, error);
    EXPECT_EQ(error, "");
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->SetMaterial(std::move(material));
    return r;
  }

  static engine::MaterialHandle Colored(const char* shader, engine::Color c) {
    auto m = engine::Material::Create(shader);
    m->color = c;
    return m;
  }

  // Each call advances the game by one frame. The size is that of the render target, not the
  // window: at scale 0.5 a 160 x 240 window gives 80 x 120.
  Image Frame() {
    eng->RunFrame();
    Image img;
    EXPECT_TRUE(renderer->ReadPixels(img.rgba, img.width, img.height));
    return img;
  }

  std::unique_ptr<engine::Engine> eng;
  // Not owned: it goes with the engine, so do not use it after eng is reset.
  engine::Renderer* renderer = nullptr;
};

}  // namespace testsupport
