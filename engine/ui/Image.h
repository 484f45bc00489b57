#pragma once
// A coloured rectangle: plain, with rounded corners, or textured (a whole
// texture or a sprite rectangle of it, optionally nine-sliced), optionally
// filled part-way for bars. A texture that cannot be read gives one warning and
// the plain (or rounded) rectangle. Its alpha is color.a: fading it costs no rebuild.

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Image final : public Graphic {
 public:
  enum class Fill { None, Horizontal, Vertical };

  /// Store path of the texture ("UI/Icons/Star"); templates may also call it "sprite".
  std::string texture;
  /// Part of the texture to show, in texture pixels [x, y, w, h] from its top-left; zero: all of it.
  Vec4 spriteRect{0};
  /// Nine-slice borders in texture pixels [left, bottom, right, top]; corners keep their size.
  Vec4 nineSlice{0};
  /// Corner radius in canvas units for untextured images.
  float cornerRadius = 0;
  /// "none", "horizontal" (grows from the left) or "vertical" (grows from the bottom).
  std::string fillMethod = "none";
  float fillAmount = 1.0f;

  void OnPopulateMesh(UiMeshBuilder& mesh) override;
  int MainTexture() const override { return textureId_; }

 protected:
  bool FieldsChanged() override;
  bool AlphaAtDraw() const override { return true; }

 private:
  std::string builtTexture_ = "\x01";
  Vec4 builtSprite_{-1}, builtSlice_{-1};
  float builtRadius_ = -1, builtFill_ = -1;
  std::string builtFillMethod_;
  int textureId_ = 0;
};

}  // namespace engine
