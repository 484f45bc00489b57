#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "RenderFixture.h"
#include "engine/platform/Json.h"

using namespace engine;
using testsupport::Image;

namespace {

// A pool's water plane with a box standing in it, seen from above and in front.
class DepthTexture : public testsupport::RenderFixture {
 protected:
  struct Shot {
    Image image;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box's screen rectangle
    int nx0 = 0, ny0 = 0, nx1 = 0, ny1 = 0;  // the water within 0.8 m of its foot, on screen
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
    s.x0 = s.y0 = s.nx0 = s.ny0 = 1 << 20;
    s.x1 = s.y1 = s.nx1 = s.ny1 = -(1 << 20);
    for (int c = 0; c < 8; ++c) {
      const Vec3 corner = box + Vec3(c & 1 ? half.x : -half.x, c & 2 ? half.y : -half.y, c & 4 ? half.z : -half.z);
      const Vec3 p = cam->WorldToScreenPoint(corner) * k;
      s.x0 = std::min(s.x0, int(p.x) - 1), s.x1 = std::max(s.x1, int(p.x) + 2);
      s.y0 = std::min(s.y0, int(p.y) - 1), s.y1 = std::max(s.y1, int(p.y) + 2);
      const float reach = half.x + 0.8f;
      const Vec3 n = cam->WorldToScreenPoint(box + Vec3(c & 1 ? reach : -reach, c & 2 ? 0.1f : -0.1f, c & 4 ? reach : -reach)) * k;
      s.nx0 = std::min(s.nx0, int(n.x) - 1), s.nx1 = std::max(s.nx1, int(n.x) + 2);
      s.ny0 = std::min(s.ny0, int(n.y) - 1), s.ny1 = std::max(s.ny1, int(n.y) + 2);
    }
    s.nx0 = std::min(s.nx0, s.x0), s.nx1 = std::max(s.nx1, s.x1), s.ny0 = std::min(s.ny0, s.y0), s.ny1 = std::max(s.ny1, s.y1);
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
        distant += x >= on.nx0 && x < on.nx1 && y >= on.ny0 && y < on.ny1 ? 0 : 1;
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
    EXPECT_EQ(renderer->Stats().foamCasters, 1);
    // Just below the box's foot on screen, a brighter band of water.
    const int cx = (on.x0 + on.x1) / 2, w = on.image.width;
    int brighter = 0;
    for (int y = on.y0; y < std::min(on.y1 + w / 16, on.image.height); ++y)
      for (int x = cx - w / 20; x < cx + w / 20; ++x)
        brighter += Brightness(on.image, x, y) > Brightness(off.image, x, y) + 20 ? 1 : 0;
    EXPECT_GT(brighter, w / 16) << "foam pixels under the box";
  }
}

// The water learns what stands in it only when the camera asks for the effect,
// only while it is in view, and only from what crosses its surface; the foam
// costs no draw call.
TEST_F(DepthTexture, TheWaterFoamsAroundWhatCrossesItsSurfaceOnlyWithTheMode) {
  Camera* cam = AddCamera({0, 3, -3}, {35, 0, 0});
  MeshRenderer* water =
      AddMesh({{"shape", "plane"}, {"size", {30, 30}}}, Colored("water", Color(0.1f, 0.45f, 0.8f)), {0, 0, 4});
  MeshRenderer* box = AddMesh({{"shape", "box"}, {"size", {1, 1, 1}}}, Colored("lit", Color(1, 0, 0)), {0, 0, 2.5f});
  // A wide dome (scenery merged into one mesh is as large): its bounds are no footprint.
  MeshRenderer* dome = AddMesh({{"shape", "sphere"}, {"radius", 8}}, Colored("lit", Color(0, 1, 0)), {40, 0, 40});
  struct Step {
    const char* name;
    int mode;
    Vec3 water, box, dome;
    int casters;
  };
  const Vec3 pool(0, 0, 4), standing(0, 0, 2.5f), away(40, 0, 40);
  const Step steps[] = {
      {"none", Camera::kDepthNone, pool, standing, away, 0},
      {"depth", Camera::kDepth, pool, standing, away, 1},
      {"depth, no water in view", Camera::kDepth, {0, 0, -40}, standing, away, 0},
      {"depth, the box above the water", Camera::kDepth, pool, {0, 0.8f, 2.5f}, away, 0},
      {"depth, the box under the water", Camera::kDepth, pool, {0, -0.8f, 2.5f}, away, 0},
      {"depth, a wide dome in the water too", Camera::kDepth, pool, standing, {6, 0, 12}, 1},
      {"depth and normals", Camera::kDepthNormals, pool, standing, away, 1},
      {"motion vectors", Camera::kMotionVectors, pool, standing, away, 1},
      {"none again", Camera::kDepthNone, pool, standing, away, 0},
  };
  int draws = -1;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    cam->depthTextureMode = s.mode;
    water->GetTransform().SetPosition(s.water);
    box->GetTransform().SetPosition(s.box);
    dome->GetTransform().SetPosition(s.dome);
    Frame();
    EXPECT_EQ(renderer->Stats().foamCasters, s.casters);
    if (s.water != pool || s.box != standing || s.dome != away) continue;
    if (draws < 0) draws = renderer->Stats().drawCalls;
    EXPECT_EQ(renderer->Stats().drawCalls, draws) << "the foam is no draw, and the water is still one";
  }
}

// More things in the water than its shader holds: the nearest ones foam.
TEST_F(DepthTexture, ACrowdedPoolFoamsAroundTheNearestSixteen) {
  Camera* cam = AddCamera({0, 3, -3}, {35, 0, 0});
  cam->depthTextureMode = Camera::kDepth;
  AddMesh({{"shape", "plane"}, {"size", {30, 30}}}, Colored("water", Color(0.1f, 0.45f, 0.8f)), {0, 0, 4});
  for (int i = 0; i < 20; ++i)
    AddMesh({{"shape", "box"}, {"size", {0.3, 1, 0.3}}}, Colored("lit", Color(1, 0, 0)),
            {static_cast<float>(i % 5) - 2.0f, 0, 2.0f + static_cast<float>(i / 5)});
  const Image all = Frame();
  EXPECT_EQ(renderer->Stats().foamCasters, 16);
  // The four farthest (the back row's outer ones) get no foam: the water beside
  // the rightmost looks as without the mode; in front of the nearest it foams.
  cam->depthTextureMode = Camera::kDepthNone;
  const Image none = Frame();
  const float k = static_cast<float>(all.width) / 160.0f;
  const Vec3 back = cam->WorldToScreenPoint({2.3f, 0, 5}) * k, front = cam->WorldToScreenPoint({0, 0, 1.75f}) * k;
  EXPECT_EQ(Brightness(all, int(back.x), int(back.y)), Brightness(none, int(back.x), int(back.y)));
  EXPECT_GT(Brightness(all, int(front.x), int(front.y)), Brightness(none, int(front.x), int(front.y)) + 20);
}

}  // namespace
