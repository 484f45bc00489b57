#pragma once
// The shared one-channel atlas every text and untextured shape draws from, so
// that a screen needs one texture (and so one or two draw calls). A plain white
// block sits at its corner; glyphs are packed on shelves as they are first used.
// When it is full it starts over (Generation() changes) and texts rebake.
// The pixels live only in the renderer's texture: the atlas holds the blocks
// written since the renderer last took them (a frame's new glyphs), so a big
// screen's text costs its texture and nothing more.

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class UiAtlas {
 public:
  static constexpr int kSize = 2048;
  static constexpr int kWhite = 4;  // side of the white block at (0, 0)

  /// The atlas every UI graphic of the running engine shares.
  static UiAtlas& Shared();

  /// Pixels written since the last upload: a block with its padding column and
  /// row (zero) on its right and below, `width` x `height` in all.
  struct Block {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> pixels;
  };

  UiAtlas();
  /// Reserves a w x h block (one texel of padding around it); false when full.
  bool Allocate(int w, int h, int& x, int& y);
  /// Copies one-channel pixels into a block returned by Allocate.
  void Write(int x, int y, int w, int h, const uint8_t* pixels);
  /// Drops every block but the white one.
  void Reset();

  uint32_t Generation() const { return generation_; }
  /// Rows [0, RowsInUse()) hold every block and its padding; below them nothing is drawn from.
  int RowsInUse() const { return rowsInUse_; }
  /// The blocks to upload, in the order written.
  const std::vector<Block>& Pending() const { return pending_; }
  /// The atlas started over since the last upload: the texture's rows are cleared
  /// before the pending blocks go up.
  bool ClearFirst() const { return clearFirst_; }
  /// Nothing was uploaded since the atlas started over: a new texture can be made
  /// from the pending blocks alone. Otherwise a new texture needs a Reset first.
  bool PendingHoldsAll() const { return holdsAll_; }
  void MarkUploaded();
  static Vec2 Uv(float x, float y) { return {x / kSize, y / kSize}; }

 private:
  std::vector<Block> pending_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  int rowsInUse_ = 0;
  bool clearFirst_ = true, holdsAll_ = true;
  uint32_t generation_ = 1;
};

}  // namespace engine
