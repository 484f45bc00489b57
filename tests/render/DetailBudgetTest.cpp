#include "engine/render/DetailBudget.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/mesh/MeshDetail.h"

using namespace engine;

namespace {

// From the camera's projection and the target drawn to the version of a far chunk
// drawn: half a pixel at most, whatever the field of view, size or distance.
TEST(DetailBudget, AChunkIsDrawnAsCoarseAsHalfAPixelOfItsTargetAllows) {
  const std::vector<ChunkDetail> versions = {{0, 300, 0.4f}, {300, 600, 0.1f}, {900, 900, 0.03f}};
  const struct {
    float fov;  // vertical, degrees
    int width, height;
    float depth;
    int chosen;  // -1: full detail
  } cases[] = {
      // 70 degrees on 360 x 640: half a pixel is 0.085 m at 100 m.
      {70, 360, 640, 500, 0}, {70, 360, 640, 150, 1}, {70, 360, 640, 100, 2}, {70, 360, 640, 30, -1},
      // Twice the pixels (or half the render scale's loss): twice as far for the same version.
      {70, 720, 1280, 150, 2}, {70, 720, 1280, 300, 1}, {70, 180, 320, 50, 2}, {70, 180, 320, 75, 1},
      // A narrower view magnifies: at 30 degrees a version needs the chunk farther away.
      {30, 360, 640, 40, -1}, {30, 360, 640, 150, 2}, {30, 360, 640, 500, 1},
  };
  for (const auto& c : cases) {
    const Mat4 projection = glm::perspectiveLH_NO(glm::radians(c.fov), static_cast<float>(c.width) / c.height, 0.1f, 1000.0f);
    const float perDepth = DetailErrorPerDepth(projection, c.width, c.height, 0.5f);
    EXPECT_EQ(ChooseDetail(versions, perDepth * c.depth), c.chosen)
        << c.fov << " degrees, " << c.width << "x" << c.height << " at " << c.depth << " m";
  }
  const Mat4 projection = glm::perspectiveLH_NO(glm::radians(70.0f), 0.5625f, 0.1f, 1000.0f);
  EXPECT_EQ(DetailErrorPerDepth(projection, 360, 640, 0), 0.0f);
  EXPECT_EQ(DetailErrorPerDepth(projection, 0, 0, 0.5f), 0.0f);
}

}  // namespace
