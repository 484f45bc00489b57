#pragma once
// The shared one-channel atlas every text and untextured shape draws from, so
// that a screen needs one texture (and so one or two draw calls). A plain white
// block sits at its corner; glyphs are packed on shelves as they are first used.
// When it is full it starts over (Generation() changes) and texts rebake.
// Rows below the lowest block are never touched: a small UI keeps only the
// rows it uses in memory, here and in the texture.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/math/Math.h"

namespace engine {

class UiAtlas {
 public:
  static constexpr int kSize = 2048;
  static constexpr int kWhite = 4;  // side of the white block at (0, 0)

  /// The atlas every UI graphic of the running engine shares.
  static UiAtlas& Shared();

  UiAtlas();
  /// Reserves a w x h block (one texel of padding around it); false when full.
  bool Allocate(int w, int h, int& x, int& y);
  /// Copies one-channel pixels into a block returned by Allocate.
  void Write(int x, int y, int w, int h, const uint8_t* pixels);
  /// Drops every block but the white one.
  void Reset();

  uint32_t Generation() const { return generation_; }
  const uint8_t* Pixels() const { return pixels_.get(); }
  /// Rows [0, RowsInUse()) hold every block and its padding; the rest are all zero.
  int RowsInUse() const { return rowsInUse_; }
  /// Rows changed since the last MarkUploaded (the renderer uploads them).
  bool Dirty() const { return dirtyMin_ < dirtyMax_; }
  int DirtyMinRow() const { return dirtyMin_; }
  int DirtyMaxRow() const { return dirtyMax_; }
  void MarkUploaded() { dirtyMin_ = kSize, dirtyMax_ = 0; }
  static Vec2 Uv(float x, float y) { return {x / kSize, y / kSize}; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> pixels_;  // calloc'd: untouched rows cost no memory
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  int rowsInUse_ = 0;
  int dirtyMin_ = 0, dirtyMax_ = kSize;
  uint32_t generation_ = 1;
};

}  // namespace engine
