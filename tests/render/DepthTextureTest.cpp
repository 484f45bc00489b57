#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "RenderFixture.h"
#include "engine/render/DepthTexture.h"
#include "engine/resources/Json.h"

using namespace engine;
using testsupport::Image;

namespace {

// A pool's water plane with a box standing in it, seen from above and in front.
class DepthTexture : public testsupport::RenderFixture {
 protected:
  struct Shot {
    Image image;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box's screen rectangle
  };

  // One frame on a fresh engine (the water's waves start from the same moment).
  Shot Render(bool withBox, int depthMode, float scale = 1, int msaa = 0) {
    Boot();
    Camera* cam = AddCamera({0, 3, -3}, {35, 0, 0});
    cam->depthTextureMode = depthMode;
    renderer->SetRenderScale(scale);
    renderer->SetMsaaSamples(msaa);
    auto water = Colored("water", Color(0.1f, 0.45f, 0.8f));
    water->queue = waterQueue;
    AddMesh({{"shape", "plane"}, {"size", {30, 30}}}, water, {0, 0, 4});
    const Vec3 box(0, 0, 2.5f), half(0.6f, 0.6f, 0.6f);
    if (withBox) AddMesh({{"shape", "box"}, {"size", {1.2, 1.2, 1.2}}}, Colored("unlit", Color(1, 0, 0)), box);
    Shot s;
    s.image = Frame();
    const float k = static_cast<float>(s.image.width) / 160.0f;  // screen points are window pixels
    s.x0 = s.y0 = 1 << 20;
    s.x1 = s.y1 = -(1 << 20);
    for (int c = 0; c < 8; ++c) {
      const Vec3 corner = box + Vec3(c & 1 ? half.x : -half.x, c & 2 ? half.y : -half.y, c & 4 ? half.z : -half.z);
      const Vec3 p = cam->WorldToScreenPoint(corner) * k;
      s.x0 = std::min(s.x0, int(p.x) - 1), s.x1 = std::max(s.x1, int(p.x) + 2);
      s.y0 = std::min(s.y0, int(p.y) - 1), s.y1 = std::max(s.y1, int(p.y) + 2);
    }
    return s;
  }

  int waterQueue = Material::kQueueOpaque;

  // The water with a box standing in it, mode off and on, against the water alone.
  void ExpectFoamOnlyAroundTheBox() {
    const Shot water = Render(false, Camera::kDepthNone);
    ASSERT_GT(water.image.Share(0, 120, 160, 240, testsupport::Bluish), 0.8) << "the water fills the lower view";

    // With nothing in it, the water looks the same with the mode on.
    EXPECT_EQ(Render(false, Camera::kDepth).image.rgba, water.image.rgba);

    // Mode off: the box covers its own pixels and the water around it draws as without it.
    const Shot off = Render(true, Camera::kDepthNone);
    ASSERT_GT(off.image.Share((off.x0 + off.x1) / 2 - 3, (off.y0 + off.y1) / 2 - 3, (off.x0 + off.x1) / 2 + 3,
                              (off.y0 + off.y1) / 2 + 3, testsupport::Reddish),
              0.9);
    for (int y = 0; y < off.image.height; ++y)
      for (int x = 0; x < off.image.width; ++x) {
        const bool onBox = x >= off.x0 && x < off.x1 && y >= off.y0 && y < off.y1;
        if (!onBox) {
          ASSERT_EQ(Difference(off.image, water.image, x, y), 0) << "at " << x << ", " << y;
        }
      }

    // Mode on: water pixels near the box brighten; water far from it stays as it was.
    const Shot on = Render(true, Camera::kDepth);
    int foam = 0, strong = 0, darker = 0, distant = 0;
    for (int y = 0; y < on.image.height; ++y)
      for (int x = 0; x < on.image.width; ++x) {
        if (Difference(off.image, water.image, x, y) != 0) continue;  // the box's own pixels
        if (Difference(on.image, off.image, x, y) == 0) continue;
        ++foam;
        const int gain = Brightness(on.image, x, y) - Brightness(off.image, x, y);
        darker += gain <= 0 ? 1 : 0;
        strong += gain > 60 ? 1 : 0;
        distant += x >= on.x0 - 12 && x < on.x1 + 12 && y >= on.y0 - 12 && y < on.y1 + 12 ? 0 : 1;
      }
    EXPECT_EQ(darker, 0) << "foam only brightens";
    EXPECT_EQ(distant, 0) << "changed pixels far from the box";
    EXPECT_GT(strong, 40) << "a bright foam line along the box's foot, of " << foam << " changed pixels";
  }

  static int Difference(const Image& a, const Image& b, int x, int y) {
    int most = 0;
    for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a.At(x, y)[c] - b.At(x, y)[c]));
    return most;
  }
  static int Brightness(const Image& img, int x, int y) { return img.At(x, y)[0] + img.At(x, y)[1] + img.At(x, y)[2]; }
};

TEST_F(DepthTexture, WaterFoamsOnlyWhereTheBoxMeetsItAndOnlyWithTheMode) {
  for (int queue : {Material::kQueueOpaque, Material::kQueueTransparent}) {
    SCOPED_TRACE(queue == Material::kQueueOpaque ? "opaque water" : "blended water");
    waterQueue = queue;
    ExpectFoamOnlyAroundTheBox();
  }
}

TEST_F(DepthTexture, FoamShowsOnEveryKindOfTarget) {
  struct Case {
    const char* name;
    float scale;
    int msaa;
    bool direct;
  };
  const Case cases[] = {
      {"straight into the window", 1, 0, true},
      {"offscreen target at half size", 0.5f, 0, false},
      {"multisampled target", 1, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shot off = Render(true, Camera::kDepthNone, c.scale, c.msaa);
    if (c.msaa > 0 && renderer->MsaaSamples() == 0) continue;  // the driver offers none
    const Shot on = Render(true, Camera::kDepth, c.scale, c.msaa);
    EXPECT_EQ(renderer->DrewToWindow(), c.direct);
    EXPECT_EQ(renderer->Stats().depthCopies, 1);
    // Just below the box's foot on screen, a brighter band of water.
    const int cx = (on.x0 + on.x1) / 2, w = on.image.width;
    int brighter = 0;
    for (int y = on.y0; y < std::min(on.y1 + w / 16, on.image.height); ++y)
      for (int x = cx - w / 20; x < cx + w / 20; ++x)
        brighter += Brightness(on.image, x, y) > Brightness(off.image, x, y) + 20 ? 1 : 0;
    EXPECT_GT(brighter, w / 16) << "foam pixels under the box";
  }
}

TEST_F(DepthTexture, NoTextureIsKeptUnlessTheCameraAsksForOne) {
  Camera* cam = AddCamera({0, 3, -3}, {35, 0, 0});
  MeshRenderer* water =
      AddMesh({{"shape", "plane"}, {"size", {30, 30}}}, Colored("water", Color(0.1f, 0.45f, 0.8f)), {0, 0, 4});
  AddMesh({{"shape", "box"}, {"size", {1, 1, 1}}}, Colored("lit", Color(1, 0, 0)), {0, 0, 2.5f});
  struct Step {
    const char* name;
    int mode;
    bool waterInView;
    bool kept;
    int copies;
  };
  const Step steps[] = {
      {"none", Camera::kDepthNone, true, false, 0},
      {"depth", Camera::kDepth, true, true, 1},
      {"depth, nothing in view reads it", Camera::kDepth, false, true, 0},
      {"depth and normals", Camera::kDepthNormals, true, true, 1},
      {"motion vectors", Camera::kMotionVectors, true, true, 1},
      {"none again", Camera::kDepthNone, true, false, 0},
  };
  int draws = -1;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    cam->depthTextureMode = s.mode;
    water->GetTransform().SetPosition(s.waterInView ? Vec3(0, 0, 4) : Vec3(0, 0, -40));
    Frame();
    EXPECT_EQ(renderer->HasDepthTexture(), s.kept);
    EXPECT_EQ(renderer->Stats().depthCopies, s.copies);
    if (!s.waterInView) continue;
    if (draws < 0) draws = renderer->Stats().drawCalls;
    EXPECT_EQ(renderer->Stats().drawCalls, draws) << "the copy is no draw, and the water is still one";
  }
}

// The copy's texture takes the scene depth's own format (a blit needs equal ones),
// the window's included: a window whose depth has no copy format is drawn through
// an offscreen target, a full-screen copy more per frame.
TEST(DepthCopyFormat, EveryDepthBufferAWindowOrTargetMayHave) {
  struct Case {
    int bits;
    bool isFloat, stencil;
    unsigned int format;
  } cases[] = {
      {24, false, false, 0x81A6 /* DEPTH_COMPONENT24 */}, {24, false, true, 0x88F0 /* DEPTH24_STENCIL8 */},
      {32, false, false, 0x81A7 /* DEPTH_COMPONENT32 */}, {32, true, false, 0x8CAC /* DEPTH_COMPONENT32F */},
      {32, true, true, 0x8CAD /* DEPTH32F_STENCIL8 */},   {16, false, false, 0x81A5 /* DEPTH_COMPONENT16 */},
      {16, false, true, 0},                               {8, false, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::DepthCopyFormat(c.bits, c.isFloat, c.stencil), c.format) << c.bits << " bits";
}

}  // namespace
