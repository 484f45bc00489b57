/*
 * Packs small one-channel images into a shared atlas and builds the quads and rounded rectangles
 * that sample it. A caller reserves a place with Allocate and fills it with Write, which queues a
 * block until MarkUploaded empties the queue. Reset restarts the packing and raises the
 * generation, the sign that earlier coordinates are stale. Untextured shapes use the white block,
 * so their vertex colour shows unchanged.
 */
#include "engine/ui/UiAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/EngineLocal.h"
#include "engine/ui/UiMeshBuilder.h"

namespace engine {

UiAtlas& UiAtlas::Shared() { return EngineLocal<UiAtlas>(); }

UiAtlas::UiAtlas() { Reset(); }

void UiAtlas::Reset() {
  pending_.clear();
  clearFirst_ = holdsAll_ = true;
  // The first shelf begins beside the white block, at x 5 with height 5, padding included.
  shelfX_ = kWhite + 1;
  shelfY_ = 0;
  shelfH_ = kWhite + 1;
  rowsInUse_ = kWhite + 1;
  const std::vector<uint8_t> white(kWhite * kWhite, 255);
  Write(0, 0, kWhite, kWhite, white.data());
  // Holders of old coordinates compare this number to learn that they must allocate again.
  ++generation_;
}

void UiAtlas::MarkUploaded() {
  pending_.clear();
  clearFirst_ = holdsAll_ = false;
}

bool UiAtlas::Allocate(int w, int h, int& x, int& y) {
  // The padding texel makes 2047 the largest side that fits.
  const int pw = w + 1, ph = h + 1;
  if (pw > kSize || ph > kSize) return false;
  // A full shelf is closed for good: the next starts below its tallest block, and the space left
  // on it stays unused until Reset.
  if (shelfX_ + pw > kSize) {
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  // On failure x and y keep the caller's values.
  if (shelfY_ + ph > kSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += pw;
  shelfH_ = std::max(shelfH_, ph);
  rowsInUse_ = std::max(rowsInUse_, y + ph);
  return true;
}

void UiAtlas::Write(int x, int y, int w, int h, const uint8_t* pixels) {
  // The padding column and row go up too: filtering reads them at the block's edge.
  Block b;
  b.x = x, b.y = y;
  b.width = std::min(w + 1, kSize - x);
  b.height = std::min(h + 1, kSize - y);
  b.pixels.assign(static_cast<size_t>(b.width) * b.height, 0);
  // Copied row by row because the strides differ: a 10-wide image goes into an 11-wide block whose
  // last column stays zero.
  for (int row = 0; row < std::min(h, b.height); ++row)
    std::memcpy(&b.pixels[static_cast<size_t>(row) * b.width], pixels + static_cast<size_t>(row) * w,
                static_cast<size_t>(std::min(w, b.width)));
  pending_.push_back(std::move(b));
}

// The block's centre, (2, 2), so that filtering reads white texels alone.
Vec2 UiMeshBuilder::WhiteUv() { return UiAtlas::Uv(UiAtlas::kWhite * 0.5f, UiAtlas::kWhite * 0.5f); }

void UiMeshBuilder::AddQuad(Vec2 min, Vec2 max, Color color, Vec2 uvMin, Vec2 uvMax) {
  const uint32_t a = AddVertex(min, color, uvMin);
  const uint32_t b = AddVertex({min.x, max.y}, color, {uvMin.x, uvMax.y});
  const uint32_t c = AddVertex(max, color, uvMax);
  const uint32_t d = AddVertex({max.x, min.y}, color, {uvMax.x, uvMin.y});
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

void UiMeshBuilder::AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d) {
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
  vertices_.push_back(d);
  AddTriangle(base, base + 1, base + 2);
  AddTriangle(base, base + 2, base + 3);
}

void UiMeshBuilder::AddRoundedRect(Vec2 min, Vec2 max, float radius, Color color, float pixelsPerUnit) {
  const Vec2 size = max - min;
  const float ppu = std::max(pixelsPerUnit, 1e-4f);
  const float r = std::clamp(radius, 0.0f, std::min(size.x, size.y) * 0.5f);
  // A radius under three quarters of a pixel would not show, so a plain quad does; empty sizes go
  // this way too.
  if (r * ppu < 0.75f || size.x <= 0 || size.y <= 0) {
    AddQuad(min, max, color);
    return;
  }
  const float feather = 1.0f / ppu;
  // One segment per 2.5 pixels of radius, within 3 to 24: a 20 pixel radius gets 8.
  const int segments = std::clamp(static_cast<int>(r * ppu / 2.5f), 3, 24);
  const Vec2 centres[4] = {{max.x - r, max.y - r}, {min.x + r, max.y - r}, {min.x + r, min.y + r}, {max.x - r, min.y + r}};
  Color clear = color;
  clear.a = 0;
  const uint32_t centre = AddVertex((min + max) * 0.5f, color);
  const auto first = static_cast<uint32_t>(vertices_.size());
  for (int corner = 0; corner < 4; ++corner)
    for (int i = 0; i <= segments; ++i) {
      // Angles run counterclockwise from the top right corner, a quarter turn each: halfway
      // through corner 1 is 1.5 quarters, or 135 degrees.
      const float a = (corner + static_cast<float>(i) / segments) * 1.5707964f;
      const Vec2 n(std::cos(a), std::sin(a));
      const Vec2 p = centres[corner] + n * r;
      // Each point gives an inner opaque and an outer clear vertex, half a pixel either side of
      // the edge; the blend between them is the soft border.
      AddVertex(p - n * (feather * 0.5f), color);
      AddVertex(p + n * (feather * 0.5f), clear);
    }
  const auto ring = static_cast<uint32_t>((vertices_.size() - first) / 2);
  // Vertices alternate inner and outer, and the modulo joins the last pair to the first. The
  // straight sides come from linking one corner's last pair to the next corner's first.
  for (uint32_t i = 0; i < ring; ++i) {
    const uint32_t j = (i + 1) % ring;
    const uint32_t in0 = first + 2 * i, out0 = in0 + 1, in1 = first + 2 * j, out1 = in1 + 1;
    AddTriangle(centre, in0, in1);
    AddTriangle(in0, out0, out1);
    AddTriangle(in0, out1, in1);
  }
}

}  // namespace engine
