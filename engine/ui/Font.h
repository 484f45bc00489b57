#pragma once
// TrueType fonts, baked glyph by glyph into the shared UI atlas at the pixel
// size a text needs on screen (so type stays crisp at every canvas scale).
//
// A font path is a store path without extension ("Fonts/DejaVuSans-Bold"). The
// file is looked for in the resource store, then in the build's resource copy,
// then among the system's fonts. A missing font gives one warning and the
// default font; a damaged one (every table is checked against the file before
// the rasteriser reads it) gives one error and the default font. A character
// the font lacks bakes as a hollow placeholder box.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/Math.h"

namespace engine {

struct Glyph {
  float advance = 0;        // pen advance, pixels
  int x0 = 0, y0 = 0;       // bitmap's top-left from the pen on the baseline, pixels, y down
  int width = 0, height = 0;
  Vec2 uvMin{0}, uvMax{0};  // atlas rectangle (uvMin at the bitmap's top-left)
  bool placeholder = false;
};

struct FontMetrics {
  float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
};

class Font {
 public:
  static constexpr std::string_view kDefaultPath = "Fonts/DejaVuSans-Bold";

  /// The font at `path` (cached); the default font when it cannot be found.
  /// Never null; IsValid() is false only when even the default is missing.
  static std::shared_ptr<Font> Load(std::string_view path);
  /// Where a font path's file is, or "" when nowhere.
  static std::string Locate(std::string_view path);
  /// Forgets loaded fonts (tests).
  static void ClearCache();

  ~Font();
  bool IsValid() const { return valid_; }
  const std::string& Path() const { return path_; }
  /// Metrics for a font size of `px` pixels per em.
  FontMetrics Metrics(float px) const;
  /// The glyph of `codepoint` at `px` pixels per em, grown by `outlinePx` on every side.
  Glyph GetGlyph(uint32_t codepoint, int px, int outlinePx = 0);
  float Kerning(uint32_t left, uint32_t right, int px) const;
  bool HasGlyph(uint32_t codepoint) const;

 private:
  Font() = default;
  Glyph Bake(uint32_t codepoint, int px, int outlinePx);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  bool valid_ = false;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  uint32_t atlasGeneration_ = 0;
};

}  // namespace engine
