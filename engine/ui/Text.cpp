/*
 * Turns a string into textured quads: the text is decoded to code points, split into lines, fitted
 * to the rectangle and drawn as shadow, outline and face. FieldsChanged compares the public fields
 * with the copies it kept, and refreshes the font and alignment that OnPopulateMesh relies on.
 * LayoutLines refills lines_ for one pixel size, so it runs again whenever best fit tries another
 * size. Layout works in whole screen pixels, and positions are divided by the pixels per unit only
 * when quads are added.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {
// h is 0 for left, 1 for centre, 2 for right; v is 0 for top, 1 for middle, 2 for bottom. An
// unknown name leaves both untouched, so the caller must set a fallback.
bool ParseAlignment(const std::string& s, int& h, int& v) {
  static const struct {
    const char* name;
    int h, v;
  } kTable[] = {{"top-left", 0, 0},    {"top", 1, 0},    {"top-right", 2, 0},   {"left", 0, 1},
                {"center", 1, 1},      {"right", 2, 1},  {"bottom-left", 0, 2}, {"bottom", 1, 2},
                {"bottom-right", 2, 2}, {"middle", 1, 1}, {"top-center", 1, 0}, {"bottom-center", 1, 2}};
  for (const auto& e : kTable)
    if (s == e.name) {
      h = e.h, v = e.v;
      return true;
    }
  return false;
}
}  // namespace

// FieldsChanged does not look at the caret, so this marks the mesh dirty itself; the early return
// spares a rebuild when nothing differs.
void Text::SetCaret(bool visible, Color caretColor) {
  if (caret_ == visible && caretColor_ == caretColor) return;
  caret_ = visible;
  caretColor_ = caretColor;
  SetVerticesDirty();
}

bool Text::FieldsChanged() {
  // No early return on the first difference: each check also updates its stored copy, and a
  // skipped one would report a change again next time.
  bool changed = false;
  if (text != builtText_) builtText_ = text, changed = true;
  if (font != builtFont_) {
    builtFont_ = font;
    fontPtr_ = Font::Load(font);
    changed = true;
  }
  if (alignment != builtAlignment_) {
    // Stored before parsing, so a bad name is warned about once and not at every check.
    builtAlignment_ = alignment;
    if (!ParseAlignment(alignment, hAlign_, vAlign_)) {
      Log::Warning("Text \"" + GetObject().name + "\": unknown alignment \"" + alignment + "\"; centring it");
      hAlign_ = vAlign_ = 1;
    }
    changed = true;
  }
  if (fontSize != builtSize_ || outlineWidth != builtOutline_ || minSize != builtMin_ || lineSpacing != builtSpacing_ ||
      !(outlineColor == builtOutlineColor_) || !(shadowColor == builtShadowColor_) ||
      shadowOffset != builtShadowOffset_ || shadow != builtShadow_ || bestFit != builtBestFit_ || wrap != builtWrap_) {
    builtSize_ = fontSize, builtOutline_ = outlineWidth, builtMin_ = minSize, builtSpacing_ = lineSpacing;
    builtOutlineColor_ = outlineColor, builtShadowColor_ = shadowColor, builtShadowOffset_ = shadowOffset;
    builtShadow_ = shadow, builtBestFit_ = bestFit, builtWrap_ = wrap;
    changed = true;
  }
  return changed;
}

// Greedy word wrap in one pass: the pen position x grows by each advance plus kerning, and a line
// that gets too wide is cut at its last space.
float Text::LayoutLines(int px, float maxWidth) {
  lines_.clear();
  Line line;
  float x = 0, widest = 0;
  size_t lastBreak = SIZE_MAX;  // index of the last space on this line
  float widthAtBreak = 0;
  auto advance = [&](size_t i) {
    float a = fontPtr_->GetGlyph(codepoints_[i], px).advance;
    if (i + 1 < codepoints_.size()) a += fontPtr_->Kerning(codepoints_[i], codepoints_[i + 1], px);
    return a;
  };
  line.begin = 0;
  for (size_t i = 0; i < codepoints_.size(); ++i) {
    const uint32_t cp = codepoints_[i];
    if (cp == '\n') {
      line.end = i;
      line.width = x;
      lines_.push_back(line);
      widest = std::max(widest, x);
      line.begin = i + 1;
      x = 0;
      lastBreak = SIZE_MAX;
      continue;
    }
    if (cp == ' ') {
      lastBreak = i;
      widthAtBreak = x;
    }
    const float a = advance(i);
    // Half a pixel of slack absorbs rounding. A space does not start a wrap, and a word with no
    // earlier space on its line runs past the edge uncut.
    if (wrap && x + a > maxWidth + 0.5f && cp != ' ' && lastBreak != SIZE_MAX && lastBreak > line.begin) {
      line.end = lastBreak;
      line.width = widthAtBreak;
      lines_.push_back(line);
      widest = std::max(widest, widthAtBreak);
      line.begin = lastBreak + 1;
      x = 0;
      // Measures again the letters carried to the new line. With advances of 10, no kerning and
      // maxWidth 50, "abc def" overflows at 'e': the first line ends at index 3 with width 30, and
      // x restarts at 10 for the 'd'.
      for (size_t k = line.begin; k < i; ++k) x += advance(k);
      lastBreak = SIZE_MAX;
    }
    x += a;
  }
  // The last line is pushed even when empty, so lines_ has at least one entry; the block height
  // and the caret depend on that.
  line.end = codepoints_.size();
  line.width = x;
  lines_.push_back(line);
  return std::max(widest, x);
}

void Text::OnPopulateMesh(UiMeshBuilder& mesh) {
  if (!fontPtr_) fontPtr_ = Font::Load(font);
  const float ppu = std::max(PixelsPerUnit(), 1e-4f);
  const UiRect r = Rect();
  const Vec2 rectPx = r.Size() * ppu;
  DecodeUtf8(text, codepoints_);

  int px = std::max(1, static_cast<int>(std::lround(fontSize * ppu)));
  float widest = LayoutLines(px, rectPx.x);
  FontMetrics m = fontPtr_->Metrics(static_cast<float>(px));
  auto blockHeight = [&](const FontMetrics& fm) {
    const float lineH = (fm.ascent - fm.descent + fm.lineGap) * lineSpacing;
    return (fm.ascent - fm.descent) + (lines_.size() - 1) * lineH;
  };
  if (bestFit) {
    // Taking the smaller of the two sizes keeps the floor from lying above the starting size.
    const int minPx = std::max(1, static_cast<int>(std::lround(std::min(minSize, fontSize) * ppu)));
    while (px > minPx && (widest > rectPx.x + 0.5f || blockHeight(m) > rectPx.y + 0.5f)) {
      // Steps are about 4% for large sizes and one pixel below 48: 96 goes to 92, 47 to 46. The
      // step is at least 1, so the loop ends at minPx.
      px = std::max(minPx, px - std::max(1, px / 24));
      widest = LayoutLines(px, rectPx.x);
      m = fontPtr_->Metrics(static_cast<float>(px));
    }
  }
  resolvedSize_ = px / ppu;
  preferredWidth_ = widest / ppu;

  const float lineH = std::round((m.ascent - m.descent + m.lineGap) * lineSpacing);
  const float block = blockHeight(m);
  const Vec2 lo = r.min * ppu, hi = r.max * ppu;
  // The first line's baseline, with y up. For a rectangle from 0 to 100, block 50 and ascent 40,
  // it is 60 at the top, 35 in the middle and 10 at the bottom.
  float baseline = vAlign_ == 0 ? hi.y - m.ascent
                   : vAlign_ == 1 ? (lo.y + hi.y) * 0.5f + block * 0.5f - m.ascent
                                  : lo.y + block - m.ascent;
  baseline = std::round(baseline);
  const int outlinePx = outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * ppu))) : 0;

  placeholders_ = 0;
  // Draws all lines once in one colour. Only the face pass counts placeholders, or a label with a
  // shadow would count each one twice.
  auto emit = [&](int outline, Color c, Vec2 offset, bool count) {
    float y = baseline;
    for (const Line& line : lines_) {
      float x = hAlign_ == 0 ? lo.x : hAlign_ == 1 ? (lo.x + hi.x - line.width) * 0.5f : hi.x - line.width;
      x = std::round(x);
      for (size_t i = line.begin; i < line.end; ++i) {
        const Glyph g = fontPtr_->GetGlyph(codepoints_[i], px, outline);
        if (count && g.placeholder) ++placeholders_;
        if (g.width > 0 && g.height > 0) {
          const float left = x + g.x0 + offset.x, top = y - g.y0 + offset.y;
          // The v coordinates are swapped: uvMin.y belongs to the glyph's top, while min is the
          // quad's bottom corner.
          mesh.AddQuad(Vec2(left, top - g.height) / ppu, Vec2(left + g.width, top) / ppu, c, {g.uvMin.x, g.uvMax.y},
                       {g.uvMax.x, g.uvMin.y});
        }
        // The pen moves by the plain glyph's advance in every pass, which keeps the outline and
        // shadow aligned with the face.
        x += fontPtr_->GetGlyph(codepoints_[i], px).advance;
        if (i + 1 < line.end) x += fontPtr_->Kerning(codepoints_[i], codepoints_[i + 1], px);
      }
      y -= lineH;
    }
  };
  // Back to front: shadow, outline, face. The shadow uses the outlined glyphs, so it matches the
  // full silhouette.
  if (shadow) emit(outlinePx, shadowColor, glm::round(shadowOffset * ppu), false);
  if (outlinePx > 0) emit(outlinePx, outlineColor, Vec2(0), false);
  emit(0, MeshColor(), Vec2(0), true);

  if (caret_) {
    const Line& last = lines_.back();
    const float lineX = hAlign_ == 0 ? lo.x : hAlign_ == 1 ? (lo.x + hi.x - last.width) * 0.5f : hi.x - last.width;
    const float x = std::round(lineX + last.width) + 1;
    const float y = baseline - lineH * (lines_.size() - 1);
    const float w = std::max(2.0f, std::round(px * 0.07f));
    mesh.AddQuad(Vec2(x, y + m.descent * 0.8f) / ppu, Vec2(x + w, y + m.ascent * 0.8f) / ppu, caretColor_);
  }
}

}  // namespace engine
