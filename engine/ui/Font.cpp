/*
 * Finds and caches TrueType fonts and turns their characters into bitmaps in the shared UI atlas
 * as texts ask for them. Load resolves a path through Locate, has the bytes checked, and only then
 * lets stb_truetype parse them, falling back to the default font on failure. GetGlyph answers from
 * the font's own map and calls Bake for a size or outline it has not met. Those entries hold atlas
 * coordinates, so they are dropped whenever the atlas generation moves on.
 */
#include "engine/ui/Font.h"

#include "engine/loop/Application.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "engine/platform/EngineLocal.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/FontCheck.h"
#include "engine/ui/UiAtlas.h"

#ifndef FLUME_BUILD_RESOURCES_DIR
#define FLUME_BUILD_RESOURCES_DIR ""
#endif

namespace engine {

struct Font::Impl {
  // stb_truetype keeps a pointer into these bytes instead of a copy, so they must stay unchanged
  // for as long as `info` is used.
  std::string bytes;
  stbtt_fontinfo info{};
  int glyphCount = 0;
  // The character map may name glyphs the font does not have: those count as missing.
  int GlyphIndex(uint32_t codepoint) const {
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
    // Index 0 is the font's own missing-glyph shape, so callers read 0 as "not in this font".
    return index < glyphCount ? index : 0;
  }
};

namespace {
// Fonts by path; their glyphs live in the engine's atlas, so they go with it.
struct FontCache {
  std::unordered_map<std::string, std::shared_ptr<Font>> byPath;
};

std::unordered_map<std::string, std::shared_ptr<Font>>& Cache() { return EngineLocal<FontCache>().byPath; }

// The error_code overload turns a failed lookup, such as an unreadable directory, into false
// instead of an exception.
bool IsFile(const std::string& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// Outlines grow the glyph's coverage by a disc of the outline's radius.
std::vector<uint8_t> Dilate(const std::vector<uint8_t>& src, int w, int h, int r) {
  const int ow = w + 2 * r, oh = h + 2 * r;
  std::vector<uint8_t> out(static_cast<size_t>(ow) * oh, 0);
  std::vector<std::pair<int, int>> offsets;
  std::vector<float> weights;
  for (int dy = -r - 1; dy <= r + 1; ++dy)
    for (int dx = -r - 1; dx <= r + 1; ++dx) {
      // The weight fades over one pixel at the rim, which keeps the outline smooth. For r = 2 it
      // is 1 up to distance 1.5, 0.5 at distance 2, about 0.26 at offset (1, 2) and 0 at distance
      // 3.
      const float wgt = std::clamp(r + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
      if (wgt > 0) offsets.emplace_back(dx, dy), weights.push_back(wgt);
    }
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      float best = 0;
      for (size_t k = 0; k < offsets.size() && best < 255; ++k) {
        // The output has a border of r pixels, so output (x, y) lies over source (x - r, y - r).
        // Samples that fall outside the source count as empty.
        const int sx = x - r + offsets[k].first, sy = y - r + offsets[k].second;
        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
        best = std::max(best, src[static_cast<size_t>(sy) * w + sx] * weights[k]);
      }
      out[static_cast<size_t>(y) * ow + x] = static_cast<uint8_t>(best);
    }
  return out;
}
}  // namespace

std::string Font::Locate(std::string_view path) {
  if (auto store = Resources::FilePath(path, ".ttf"); IsFile(store)) return store;
  const std::string buildCopy = std::string(FLUME_BUILD_RESOURCES_DIR) + "/" + std::string(path) + ".ttf";
  if (std::string(FLUME_BUILD_RESOURCES_DIR).size() && IsFile(buildCopy)) return buildCopy;
  // System fonts are matched by file name alone: "Fonts/DejaVuSans-Bold" looks for
  // "DejaVuSans-Bold.ttf" in any subdirectory. The narrower root is walked first, and an error
  // while walking ends the search of that root only.
  const std::string leaf = std::filesystem::path(std::string(path)).filename().string() + ".ttf";
  std::error_code ec;
  for (const char* root : {"/usr/share/fonts/truetype", "/usr/share/fonts"}) {
    if (!std::filesystem::is_directory(root, ec)) continue;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->path().filename() == leaf) return it->path().string();
  }
  return {};
}

std::shared_ptr<Font> Font::Load(std::string_view path) {
  // An empty path becomes the default path before the lookup, so both share one cache entry.
  const std::string key(path.empty() ? kDefaultPath : path);
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  // The constructor is private, so make_shared could not reach it.
  std::shared_ptr<Font> font(new Font());
  font->path_ = key;
  font->impl_ = std::make_unique<Impl>();
  const std::string file = Locate(key);
  if (!file.empty()) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    font->impl_->bytes = ss.str();
    const auto* data = reinterpret_cast<const unsigned char*>(font->impl_->bytes.data());
    // The rasteriser trusts every offset in the file: check them all first.
    const std::string problem = TrueTypeProblem(font->impl_->bytes);
    // The order matters: stbtt_InitFont runs only when the check found no problem.
    font->valid_ = problem.empty() && stbtt_InitFont(&font->impl_->info, data, 0) != 0;
    if (font->valid_) font->impl_->glyphCount = font->impl_->info.numGlyphs;
    const std::string instead = key != kDefaultPath ? "using the default font" : "texts draw as placeholder boxes";
    if (!font->valid_)
      Log::Error("Font \"" + key + "\" (" + file + ") is unusable: " + (problem.empty() ? "not a TrueType font" : problem) +
                 "; " + instead);
  }
  if (!font->valid_) {
    if (key != kDefaultPath) {
      if (file.empty()) Log::Warning("Font \"" + key + "\" not found; using the default font");
      // The recursion ends after one step, because the default path never enters this branch. The
      // fallback is stored under the requested key too, so later loads return it without logging
      // again, and its Path() is the default one.
      auto fallback = Load(kDefaultPath);
      cache[key] = fallback;
      return fallback;
    }
    if (file.empty()) Log::Error("The default font \"" + key + "\" is missing; texts draw as placeholder boxes");
  }
  // An unusable default font is cached as well, so callers still get a non-null font and the error
  // is logged once until the cache is cleared.
  cache[key] = font;
  return font;
}

void Font::ClearCache() { Cache().clear(); }

// Defined here because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

FontMetrics Font::Metrics(float px) const {
  // Without a font the line still gets a height: at 50 px the ascent is 40 and the descent -10.
  if (!valid_) return {px * 0.8f, -px * 0.2f, 0};
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
  // `px` is the size of the em, not the ascent-to-descent height. Kerning and Bake scale the same
  // way, so metrics, advances and bitmaps agree.
  const float s = stbtt_ScaleForMappingEmToPixels(&impl_->info, px);
  return {ascent * s, descent * s, gap * s};
}

bool Font::HasGlyph(uint32_t codepoint) const {
  return valid_ && impl_->GlyphIndex(codepoint) != 0;
}

float Font::Kerning(uint32_t left, uint32_t right, int px) const {
  if (!valid_) return 0;
  const float s = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(px));
  return s * stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right));
}

Glyph Font::GetGlyph(uint32_t codepoint, int px, int outlinePx) {
  UiAtlas& atlas = UiAtlas::Shared();
  // Another font may have made the atlas start over since the last call, which leaves these
  // coordinates pointing at other glyphs.
  if (atlasGeneration_ != atlas.Generation()) {
    glyphs_.clear();
    atlasGeneration_ = atlas.Generation();
  }
  px = std::clamp(px, 1, 1024);
  outlinePx = std::clamp(outlinePx, 0, 63);
  // The clamps above keep the key's fields apart: the codepoint takes bits 0 to 20, `px` (at most
  // 1024) bits 21 to 31, and the outline starts at bit 32.
  const uint64_t key = (static_cast<uint64_t>(codepoint) & 0x1fffff) | (static_cast<uint64_t>(px) << 21) |
                       (static_cast<uint64_t>(outlinePx) << 32);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  // A large glyph takes long to bake; once the process is being ended none is (and none is kept).
  if (Application::TerminationRequested()) return {};
  Glyph g = Bake(codepoint, px, outlinePx);
  if (atlasGeneration_ != atlas.Generation()) {  // the atlas filled up and started over
    glyphs_.clear();
    atlasGeneration_ = atlas.Generation();
  }
  // After a restart inside Bake this glyph already lies in the new atlas, so it is stored after
  // the clearing.
  glyphs_[key] = g;
  return g;
}

Glyph Font::Bake(uint32_t codepoint, int px, int outlinePx) {
  Glyph g;
  std::vector<uint8_t> bitmap;
  // Blanks are singled out so that a font without them never shows a placeholder box for a space.
  const bool blank = codepoint == ' ' || codepoint == '\t' || codepoint == 0xA0;
  const int index = valid_ ? impl_->GlyphIndex(codepoint) : 0;
  if (index != 0 || (blank && valid_)) {
    const float s = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(px));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, index, &advance, &bearing);
    g.advance = advance * s;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&impl_->info, index, s, s, &x0, &y0, &x1, &y1);
    g.x0 = x0, g.y0 = y0, g.width = x1 - x0, g.height = y1 - y0;
    if (g.width > UiAtlas::kSize || g.height > UiAtlas::kSize) g.width = g.height = 0;  // a damaged box: draw nothing
    if (g.width > 0 && g.height > 0) {
      bitmap.assign(static_cast<size_t>(g.width) * g.height, 0);
      stbtt_MakeGlyphBitmap(&impl_->info, bitmap.data(), g.width, g.height, g.width, s, s, index);
    }
  } else if (blank) {
    g.advance = px * 0.3f;
  } else {
    // A hollow box the size of a capital, so a missing character is visible, not silent.
    g.placeholder = true;
    // At 100 px the box is 48 wide and 70 high with a stroke of 7, standing on the baseline in an
    // advance of 62. The minimum of 3 by 4 pixels leaves a hole inside a one-pixel stroke at tiny
    // sizes.
    g.advance = std::round(px * 0.62f);
    g.width = std::max(3, static_cast<int>(std::round(px * 0.48f)));
    g.height = std::max(4, static_cast<int>(std::round(px * 0.70f)));
    g.x0 = static_cast<int>(std::round(px * 0.07f));
    g.y0 = -g.height;
    const int stroke = std::max(1, static_cast<int>(std::round(px * 0.07f)));
    bitmap.assign(static_cast<size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (x < stroke || y < stroke || x >= g.width - stroke || y >= g.height - stroke)
          bitmap[static_cast<size_t>(y) * g.width + x] = 255;
  }
  // A glyph without pixels, such as a space, keeps its advance and takes no atlas room.
  if (bitmap.empty()) return g;
  if (outlinePx > 0) {
    // Dilate needs the old size, so the size grows afterwards. With an outline of 3, a 20-pixel
    // width becomes 26 and x0 = 2 becomes -1, so the letter stays in place; the advance is
    // unchanged.
    bitmap = Dilate(bitmap, g.width, g.height, outlinePx);
    g.width += 2 * outlinePx, g.height += 2 * outlinePx;
    g.x0 -= outlinePx, g.y0 -= outlinePx;
  }
  UiAtlas& atlas = UiAtlas::Shared();
  int ax = 0, ay = 0;
  if (!atlas.Allocate(g.width, g.height, ax, ay)) {
    // Starting over drops the glyphs of every font, and GetGlyph notices by the generation. The
    // second attempt fails only for a bitmap that does not fit an empty atlas.
    atlas.Reset();
    if (!atlas.Allocate(g.width, g.height, ax, ay)) {
      g.width = g.height = 0;  // larger than the whole atlas: draws nothing
      return g;
    }
  }
  atlas.Write(ax, ay, g.width, g.height, bitmap.data());
  g.uvMin = UiAtlas::Uv(static_cast<float>(ax), static_cast<float>(ay));
  g.uvMax = UiAtlas::Uv(static_cast<float>(ax + g.width), static_cast<float>(ay + g.height));
  return g;
}

}  // namespace engine
