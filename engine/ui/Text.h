#pragma once
// A text label: TrueType glyphs from the shared atlas, baked at the pixel size
// the canvas scale asks for, laid out in the element's rectangle (word wrap,
// alignment), with an optional outline and drop shadow, and best-fit shrinking
// between fontSize and minSize. Sizes are in canvas units (reference pixels).
// color.a is the whole label's opacity: outline and shadow fade with it, with
// no rebuild.

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class Font;

class Text final : public Graphic {
 public:
  std::string text;
  /// Store path of a TrueType font; a missing one gives one warning and the default.
  std::string font = "Fonts/DejaVuSans-Bold";
  float fontSize = 48;
  /// "top-left", "top", "top-right", "left", "center", "right", "bottom-left", "bottom", "bottom-right".
  std::string alignment = "center";
  Color outlineColor{0, 0, 0, 1};
  /// Outline thickness in canvas units; 0 for none.
  float outlineWidth = 0;
  bool shadow = false;
  Color shadowColor{0, 0, 0, 0.35f};
  Vec2 shadowOffset{0, -4};
  /// Shrinks the size (down to minSize) until the text fits its rectangle.
  bool bestFit = false;
  float minSize = 16;
  float lineSpacing = 1.0f;
  bool wrap = true;

  void SetText(std::string value) { text = std::move(value); }

  /// The font size used by the latest build (after best fit), canvas units.
  float ResolvedFontSize() const { return resolvedSize_; }
  /// Glyphs drawn as placeholders in the latest build (characters the font lacks).
  int PlaceholderCount() const { return placeholders_; }
  /// Width of the laid-out text in the latest build, canvas units.
  float PreferredWidth() const { return preferredWidth_; }

  /// Draws a caret after the last character (the input field blinks it).
  void SetCaret(bool visible, Color caretColor);

  void OnPopulateMesh(UiMeshBuilder& mesh) override;
  bool PixelSnap() const override { return true; }

 protected:
  bool FieldsChanged() override;
  bool AlphaAtDraw() const override { return true; }

 private:
  struct Line {
    size_t begin = 0, end = 0;
    float width = 0;
  };
  float LayoutLines(int px, float maxWidth);  // fills lines_, returns the widest line (pixels)

  std::shared_ptr<Font> fontPtr_;
  std::vector<uint32_t> codepoints_;
  std::vector<Line> lines_;
  // What the mesh was last built from.
  std::string builtText_, builtFont_ = "\x01", builtAlignment_;
  float builtSize_ = -1, builtOutline_ = -1, builtMin_ = -1, builtSpacing_ = -1;
  Color builtOutlineColor_, builtShadowColor_;
  Vec2 builtShadowOffset_{0};
  bool builtShadow_ = false, builtBestFit_ = false, builtWrap_ = true;
  bool caret_ = false;
  Color caretColor_;
  int hAlign_ = 1, vAlign_ = 1;
  float resolvedSize_ = 0, preferredWidth_ = 0;
  int placeholders_ = 0;
};

}  // namespace engine
