#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MipChain.h"

using engine::HalveRgba;

namespace {

// An image whose texel (x, y) has channels x + 10y, 100 + x, 200 - y and a
// per-row alpha, so a swapped axis, a wrong stride or a mixed channel shows.
std::vector<unsigned char> Ramp(int w, int h) {
  std::vector<unsigned char> img;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.insert(img.end(), {static_cast<unsigned char>(x + 10 * y), static_cast<unsigned char>(100 + x),
                             static_cast<unsigned char>(200 - y), static_cast<unsigned char>(y == 0 ? 255 : 0)});
  return img;
}

TEST(MipChain, EachTexelIsTheRoundedMeanOfTheBlockItCovers) {
  struct Case {
    int w, h, outW, outH;
    int x, y;                 // a texel of the smaller level
    unsigned char want[4];    // its channels
  };
  const Case cases[] = {
      {4, 2, 2, 1, 0, 0, {6, 101, 200, 128}},   // texels (0..1, 0..1): (0+1+10+11)/4 = 5.5 -> 6
      {4, 2, 2, 1, 1, 0, {8, 103, 200, 128}},   // texels (2..3, 0..1)
      {6, 4, 3, 2, 2, 1, {30, 105, 198, 0}},    // texels (4..5, 2..3): halves round up
      {5, 3, 2, 1, 1, 0, {8, 103, 200, 128}},   // odd sides: the last column and row are left out
      {1, 4, 1, 2, 0, 1, {25, 100, 198, 0}},    // a side of 1: pairs along the other side only
      {4, 1, 2, 1, 1, 0, {3, 103, 200, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " texel " << c.x << "," << c.y);
    const auto src = Ramp(c.w, c.h);
    int w = 0, h = 0;
    const auto out = HalveRgba(src.data(), c.w, c.h, w, h);
    ASSERT_EQ(w, c.outW);
    ASSERT_EQ(h, c.outH);
    ASSERT_EQ(out.size(), static_cast<size_t>(w) * h * 4);
    const unsigned char* t = &out[(static_cast<size_t>(c.y) * w + c.x) * 4];
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(t[ch], c.want[ch]) << "channel " << ch;
  }
}

TEST(MipChain, TheChainEndsInOneTexelHoldingTheMean) {
  const auto img = Ramp(8, 4);
  std::vector<unsigned char> level(img);
  int w = 8, h = 4, levels = 1;
  while (w > 1 || h > 1) {
    level = HalveRgba(level.data(), w, h, w, h);
    ++levels;
  }
  EXPECT_EQ(levels, 4);  // 8x4, 4x2, 2x1, 1x1
  EXPECT_EQ(level.size(), 4u);
  EXPECT_NEAR(level[0], 3.5 + 15, 1.0);     // mean of x + 10y over 8x4
  EXPECT_NEAR(level[3], 255 / 4.0, 1.0);    // one row in four is opaque
}

}  // namespace
