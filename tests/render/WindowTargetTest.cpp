#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "RenderFixture.h"
#include "engine/platform/Json.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

using namespace engine;
using testsupport::Image;

namespace {

class WindowTarget : public testsupport::RenderFixture {
 protected:
  // One frame of the render-test scene as the window shows it.
  Image ShownFrame() {
    renderer->CaptureWindowNextFrame();
    eng->RunFrame();
    Image shown;
    shown.rgba = renderer->WindowPixels(shown.width, shown.height);
    return shown;
  }
  void LoadScene() {
    auto t = Resources::LoadTemplate("Scenes/RenderTest");
    ASSERT_TRUE(t);
    t->Instantiate(scene());
  }
};

TEST_F(WindowTarget, DrawnStraightIntoTheWindowTheFrameLooksExactlyAsThroughTheOffscreenTarget) {
  LoadScene();
  const Image direct = ShownFrame();
  ASSERT_TRUE(renderer->DrewToWindow());
  ASSERT_GT(renderer->Stats().shadows, 0);  // the scene exercises sky, meshes and blended quads
  Image read;
  ASSERT_TRUE(renderer->ReadPixels(read.rgba, read.width, read.height));
  EXPECT_EQ(read.rgba, direct.rgba) << "reading the frame after the swap sees the presented picture";

  EngineConfig config;
  config.screenshotDir = testsupport::FreshDir("shots");  // screenshot runs keep the offscreen target
  Boot(160, 240, config);
  LoadScene();
  const Image offscreen = ShownFrame();
  ASSERT_FALSE(renderer->DrewToWindow());
  ASSERT_EQ(offscreen.width, direct.width);
  ASSERT_EQ(offscreen.height, direct.height);
  // The window has no alpha and blends in its own pixel format: a few edge pixels
  // may round differently, nothing more.
  int differing = 0;
  for (size_t i = 0; i < direct.rgba.size(); i += 4) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(direct.rgba[i + c] - offscreen.rgba[i + c]));
    differing += most > 2 ? 1 : 0;
  }
  EXPECT_LE(differing, 5) << "pixels that differ by more than rounding, of " << direct.rgba.size() / 4;
}

TEST_F(WindowTarget, TheOffscreenTargetIsKeptOnlyWhileItIsMoreThanACopyOfTheWindow) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  // A wall: green on the left half of the view, blue on the right.
  AddMesh({{"shape", "box"}, {"size", {20, 40, 1}}}, Colored("unlit", Color(0, 1, 0)), {-10, 0, 5});
  AddMesh({{"shape", "box"}, {"size", {20, 40, 1}}}, Colored("unlit", Color(0, 0, 1)), {10, 0, 5});
  struct Step {
    const char* name;
    float scale;
    int width, height;  // an explicit resolution, 0 x 0 for none
    int msaa;
    bool direct;
  };
  const Step steps[] = {
      {"scale 1", 1, 0, 0, 0, true},
      {"scale 0.5", 0.5f, 0, 0, 0, false},
      {"back to scale 1", 1, 0, 0, 0, true},
      {"explicit resolution of the window's size", 1, 160, 240, 0, true},
      {"explicit smaller resolution", 1, 80, 120, 0, false},
      {"MSAA", 1, 0, 0, 4, false},
      {"MSAA off again", 1, 0, 0, 0, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    renderer->SetRenderScale(s.scale);
    renderer->SetResolution(s.width, s.height);
    renderer->SetMsaaSamples(s.msaa);
    if (s.msaa > 0 && renderer->MsaaSamples() == 0) continue;  // the driver offers none
    const Image shown = ShownFrame();
    EXPECT_EQ(renderer->DrewToWindow(), s.direct);
    EXPECT_GT(shown.Share(0, 0, 76, 240, testsupport::Greenish), 0.98);
    EXPECT_GT(shown.Share(84, 0, 160, 240, testsupport::Bluish), 0.98);
    Image read;
    ASSERT_TRUE(renderer->ReadPixels(read.rgba, read.width, read.height));
    EXPECT_EQ(read.width, s.width > 0 ? s.width : static_cast<int>(160 * s.scale));
    EXPECT_GT(read.Share(0, 0, read.width * 9 / 20, read.height, testsupport::Greenish), 0.98);
    EXPECT_GT(read.Share(read.width * 11 / 20, 0, read.width, read.height, testsupport::Bluish), 0.98);
  }
}

TEST_F(WindowTarget, FramesReadBackAreOpaqueWhereTranslucentThingsWereDrawn) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  auto glass = Colored("transparent", Color(0, 0, 1, 0.4f));
  glass->queue = Material::kFirstBlendedQueue;
  AddMesh({{"shape", "box"}, {"size", {40, 40, 1}}}, glass, {0, 0, 5});  // over the clear colour
  for (float scale : {1.0f, 0.5f}) {  // straight into the window, and through the offscreen target
    SCOPED_TRACE(scale);
    renderer->SetRenderScale(scale);
    const Image img = Frame();
    ASSERT_GT(img.Share(0, 0, img.width, img.height, [](int r, int g, int b) { return b > 60 && b > r + 40; }), 0.9);
    size_t seeThrough = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4) seeThrough += img.rgba[i] < 255 ? 1 : 0;
    EXPECT_EQ(seeThrough, 0u);
  }
}

}  // namespace
