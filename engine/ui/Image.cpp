/*
 * Builds an image's mesh from its fields. FieldsChanged loads the texture and records the values,
 * so OnPopulateMesh only looks up the resulting id. The build first trims the rectangle to the
 * fill, then emits a rounded rectangle without a texture, one quad without borders, or up to nine
 * quads with them.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiTexture.h"

namespace engine {

bool Image::FieldsChanged() {
  bool changed = false;
  if (texture != builtTexture_) {
    // Recorded whether or not the load succeeds, so a bad path is not tried again each frame.
    builtTexture_ = texture;
    textureId_ = UiTextures::Load(texture);
    changed = true;
  }
  if (fillMethod != builtFillMethod_) {
    // Warns once per change of value; an unknown method then draws the image unfilled-in-part,
    // that is, whole.
    if (fillMethod != "none" && fillMethod != "horizontal" && fillMethod != "vertical")
      Log::Warning("Image \"" + GetObject().name + "\": unknown fillMethod \"" + fillMethod +
                   "\" (expected none, horizontal or vertical)");
    builtFillMethod_ = fillMethod;
    changed = true;
  }
  if (spriteRect != builtSprite_ || nineSlice != builtSlice_ || cornerRadius != builtRadius_ || fillAmount != builtFill_) {
    builtSprite_ = spriteRect, builtSlice_ = nineSlice, builtRadius_ = cornerRadius, builtFill_ = fillAmount;
    changed = true;
  }
  return changed;
}

void Image::OnPopulateMesh(UiMeshBuilder& mesh) {
  UiRect r = Rect();
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  Vec2 fillFraction(1);
  if (fillMethod == "horizontal") fillFraction.x = fill;
  if (fillMethod == "vertical") fillFraction.y = fill;
  if (fillFraction.x <= 0 || fillFraction.y <= 0) return;
  r.max = r.min + r.Size() * fillFraction;

  const UiTexture* tex = UiTextures::Get(textureId_);
  if (!tex) {
    mesh.AddRoundedRect(r.min, r.max, cornerRadius, MeshColor(), PixelsPerUnit());
    return;
  }
  const Vec2 texSize(tex->width, tex->height);
  Vec4 sr = spriteRect;
  if (sr.z <= 0 || sr.w <= 0) sr = Vec4(0, 0, texSize.x, texSize.y);
  // Texture rows run top-down, the rectangle's y runs up.
  const float u0 = sr.x / texSize.x, u1 = (sr.x + sr.z) / texSize.x;
  const float vTop = sr.y / texSize.y, vBottom = (sr.y + sr.w) / texSize.y;
  if (nineSlice == Vec4(0)) {
    // The fill reveals the texture instead of squeezing it: at 0.25 horizontally, the left quarter
    // of the sprite covers the left quarter of the rectangle.
    const float uMax = u0 + (u1 - u0) * fillFraction.x;
    const float vMax = vBottom + (vTop - vBottom) * fillFraction.y;
    mesh.AddQuad(r.min, r.max, MeshColor(), {u0, vBottom}, {uMax, vMax});
    return;
  }
  const Color meshColor = MeshColor();
  const Vec2 size = r.Size();
  float l = nineSlice.x, b = nineSlice.y, rt = nineSlice.z, t = nineSlice.w;
  // Borders too wide for the filled rectangle shrink in proportion: 30 + 30 in a width of 40 gives
  // k = 2/3, so 20 each and no middle column. The texture coordinates below keep the full borders,
  // so the corners are squeezed, not cropped.
  if (l + rt > size.x && l + rt > 0) {
    const float k = size.x / (l + rt);
    l *= k, rt *= k;
  }
  if (b + t > size.y && b + t > 0) {
    const float k = size.y / (b + t);
    b *= k, t *= k;
  }
  const float xs[4] = {r.min.x, r.min.x + l, r.max.x - rt, r.max.x};
  const float ys[4] = {r.min.y, r.min.y + b, r.max.y - t, r.max.y};
  const float us[4] = {u0, (sr.x + nineSlice.x) / texSize.x, (sr.x + sr.z - nineSlice.z) / texSize.x, u1};
  const float vs[4] = {vBottom, (sr.y + sr.w - nineSlice.y) / texSize.y, (sr.y + nineSlice.w) / texSize.y, vTop};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      if (xs[x + 1] > xs[x] && ys[y + 1] > ys[y])
        mesh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, meshColor, {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
}

}  // namespace engine
