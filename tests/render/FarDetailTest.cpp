#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <cstdint>

#include "ChannelMesh.h"
#include "RenderFixture.h"

using namespace engine;
using testsupport::Image;

namespace {

class FarDetail : public testsupport::RenderFixture {
 protected:
  // A 300 m channel seen from just behind and above its start, as a racer's camera sees the slide.
  void BuildChannel() {
    Camera* cam = AddCamera({0, 4.5f, -6}, {14, 0, 0});
    cam->fieldOfView = 70;
    cam->farClip = 400;
    scene().CreateObject("Sun")->AddComponent<Light>()->GetTransform().SetEulerAngles({60, 0, 0});
    SceneObject* channel = scene().CreateObject("Channel");
    channel->AddComponent<MeshFilter>()->mesh = testsupport::ChannelMesh();
    channel->AddComponent<MeshRenderer>()->SetMaterial(Colored("lit", Color(0.2f, 0.55f, 0.9f)));
  }

  struct Drawn {
    Image image;
    RenderStats stats;
  };
  Drawn Draw(float detailPixels) {
    renderer->SetDetailPixels(detailPixels);
    Drawn d{Frame(), renderer->Stats()};
    return d;
  }
};

// Pixels drawn by the channel (the sky is black).
bool Covered(const uint8_t* p) { return p[0] + p[1] + p[2] > 30; }

// Far chunks drawn coarser leave the picture as it was: the channel covers the
// same pixels (no crack shows the sky through, no edge moves) and its shading
// barely changes, with far fewer triangles sent.
TEST_F(FarDetail, TheFarChannelCoversTheSamePixelsWithFewerTriangles) {
  BuildChannel();
  const Drawn full = Draw(0);
  const Drawn coarse = Draw(0.5f);
  ASSERT_EQ(full.image.width, coarse.image.width);
  EXPECT_EQ(full.stats.coarserChunks, 0);
  EXPECT_GT(coarse.stats.coarserChunks, 0);
  EXPECT_LT(coarse.stats.triangles * 2, full.stats.triangles);

  int covered = 0, coverageChanged = 0, shadeChanged = 0;
  for (int y = 0; y < full.image.height; ++y)
    for (int x = 0; x < full.image.width; ++x) {
      const uint8_t *a = full.image.At(x, y), *b = coarse.image.At(x, y);
      covered += Covered(a);
      coverageChanged += Covered(a) != Covered(b);
      const int diff = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
      shadeChanged += diff > 16;
    }
  ASSERT_GT(covered, full.image.width * full.image.height / 10);
  EXPECT_LE(coverageChanged, 2) << "of " << covered << " pixels the channel covers";
  EXPECT_LE(shadeChanged, covered / 200) << "of " << covered << " pixels the channel covers";

  // The budget is in pixels of the target drawn: a lower render scale allows coarser chunks.
  renderer->SetRenderScale(0.5f);
  const Drawn half = Draw(0.5f);
  EXPECT_LT(half.image.width, full.image.width);
  EXPECT_LT(half.stats.triangles, coarse.stats.triangles);
}

// Worked out in the background, the coarser versions come in a later frame; until
// then the channel is drawn whole, at full detail.
TEST_F(FarDetail, WorkedOutInTheBackgroundTheyComeInALaterFrame) {
  renderer->SetDetailInBackground(true);
  BuildChannel();
  const Drawn first = Draw(0.5f);
  EXPECT_EQ(first.stats.coarserChunks, 0);
  EXPECT_EQ(first.stats.triangles, 7200);
  RenderStats later;
  for (int frame = 0; frame < 1000 && later.coarserChunks == 0; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    later = Draw(0.5f).stats;
  }
  EXPECT_GT(later.coarserChunks, 0);
  EXPECT_LT(later.triangles * 2, first.stats.triangles);
}

}  // namespace
