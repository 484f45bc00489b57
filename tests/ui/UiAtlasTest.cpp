#include "engine/ui/UiAtlas.h"

#include <gtest/gtest.h>

#include <vector>

using engine::UiAtlas;

namespace {

// What the renderer's texture would hold after uploading the pending blocks.
void Apply(const UiAtlas& a, std::vector<uint8_t>& texture) {
  if (a.ClearFirst()) std::fill(texture.begin(), texture.end(), 0);
  for (const UiAtlas::Block& b : a.Pending())
    for (int y = 0; y < b.height; ++y)
      std::copy_n(&b.pixels[static_cast<size_t>(y) * b.width], b.width,
                  &texture[static_cast<size_t>(b.y + y) * UiAtlas::kSize + b.x]);
}

size_t NonZero(const std::vector<uint8_t>& texture) {
  return static_cast<size_t>(std::count_if(texture.begin(), texture.end(), [](uint8_t v) { return v != 0; }));
}

// The rows in use bound every block with its padding, so that the renderer's
// texture need hold only them; the blocks carry their zero padding, and a reset
// clears what was there before the white block goes up again.
TEST(UiAtlasTest, RowsInUseCoverEveryBlockAndResetClearsThemAll) {
  std::vector<uint8_t> texture(static_cast<size_t>(UiAtlas::kSize) * UiAtlas::kSize, 77);  // not yet defined
  UiAtlas atlas;
  EXPECT_TRUE(atlas.PendingHoldsAll());
  Apply(atlas, texture);
  atlas.MarkUploaded();
  EXPECT_EQ(NonZero(texture), static_cast<size_t>(UiAtlas::kWhite * UiAtlas::kWhite));
  EXPECT_FALSE(atlas.PendingHoldsAll()) << "a new texture cannot be made from the blocks pending now";

  const std::vector<uint8_t> ink(60 * 40, 200);
  int lowest = 0;
  for (int i = 0; i < 80; ++i) {  // enough 60 x 40 blocks for several shelves
    int x = 0, y = 0;
    ASSERT_TRUE(atlas.Allocate(60, 40, x, y));
    atlas.Write(x, y, 60, 40, ink.data());
    lowest = std::max(lowest, y + 40);
    const UiAtlas::Block& b = atlas.Pending().back();
    EXPECT_EQ(b.height, 41) << "the padding row below a block goes up with it";
    EXPECT_EQ(b.pixels[static_cast<size_t>(40) * b.width + 10], 0);
  }
  EXPECT_GT(lowest, 80);
  EXPECT_EQ(atlas.RowsInUse(), lowest + 1);
  Apply(atlas, texture);
  atlas.MarkUploaded();
  EXPECT_EQ(NonZero(texture), static_cast<size_t>(UiAtlas::kWhite * UiAtlas::kWhite + 80 * 60 * 40));
  EXPECT_TRUE(atlas.Pending().empty());

  atlas.Reset();
  EXPECT_TRUE(atlas.ClearFirst()) << "the rows used before are cleared";
  EXPECT_TRUE(atlas.PendingHoldsAll());
  Apply(atlas, texture);
  EXPECT_EQ(NonZero(texture), static_cast<size_t>(UiAtlas::kWhite * UiAtlas::kWhite));
  EXPECT_EQ(atlas.RowsInUse(), UiAtlas::kWhite + 1);
}

}  // namespace
