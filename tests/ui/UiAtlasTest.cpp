#include "engine/ui/UiAtlas.h"

#include <gtest/gtest.h>

#include <vector>

using engine::UiAtlas;

namespace {

size_t NonZero(const UiAtlas& a) {
  size_t n = 0;
  for (size_t i = 0; i < static_cast<size_t>(UiAtlas::kSize) * UiAtlas::kSize; ++i) n += a.Pixels()[i] != 0;
  return n;
}

// The rows in use bound every block with its padding, so that uploading only them
// (and clearing only them on a reset) loses nothing.
TEST(UiAtlasTest, RowsInUseCoverEveryBlockAndResetClearsThemAll) {
  UiAtlas atlas;
  EXPECT_EQ(NonZero(atlas), static_cast<size_t>(UiAtlas::kWhite * UiAtlas::kWhite));
  const std::vector<uint8_t> ink(60 * 40, 200);
  int lowest = 0;
  for (int i = 0; i < 80; ++i) {  // enough 60 x 40 blocks for several shelves
    int x = 0, y = 0;
    ASSERT_TRUE(atlas.Allocate(60, 40, x, y));
    atlas.Write(x, y, 60, 40, ink.data());
    lowest = std::max(lowest, y + 40);
    EXPECT_GE(atlas.DirtyMaxRow(), y + 41) << "the padding row below a block goes up with it";
  }
  EXPECT_GT(lowest, 80);
  EXPECT_EQ(atlas.RowsInUse(), lowest + 1);
  for (int y = atlas.RowsInUse(); y < UiAtlas::kSize; ++y)
    for (int x = 0; x < UiAtlas::kSize; x += 97) ASSERT_EQ(atlas.Pixels()[static_cast<size_t>(y) * UiAtlas::kSize + x], 0);

  atlas.MarkUploaded();
  const int used = atlas.RowsInUse();
  atlas.Reset();
  EXPECT_EQ(NonZero(atlas), static_cast<size_t>(UiAtlas::kWhite * UiAtlas::kWhite));
  EXPECT_EQ(atlas.DirtyMinRow(), 0);
  EXPECT_GE(atlas.DirtyMaxRow(), used) << "the cleared rows are uploaded again";
  EXPECT_EQ(atlas.RowsInUse(), UiAtlas::kWhite + 1);
}

}  // namespace
