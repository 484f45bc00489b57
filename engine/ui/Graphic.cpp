/*
 * Keeps a graphic's mesh between frames and decides when it is out of date. NeedsRebuild compares
 * the current size, density, atlas generation and colour with those the last Rebuild recorded. It
 * must run before Rebuild, because it stores the density that the build uses.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/InputBlocker.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiTexture.h"

namespace engine {

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) GetObject().AddComponent<RectTransform>();
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

UiRect Graphic::Rect() const {
  const RectTransform* rt = GetRectTransform();
  return rt ? rt->Rect() : UiRect{};
}

int Graphic::MainTexture() const { return UiTextures::kAtlas; }

void Graphic::OnPopulateMesh(UiMeshBuilder& mesh) {
  const UiRect r = Rect();
  mesh.AddQuad(r.min, r.max, MeshColor());
}

Color Graphic::MeshColor() const {
  Color c = color;
  // Fading from 1 to 0.3 leaves this colour unchanged, so NeedsRebuild sees no difference.
  if (AlphaAtDraw()) c.a = 1;
  return c;
}

float Graphic::DrawAlpha() const { return AlphaAtDraw() ? std::clamp(color.a, 0.0f, 1.0f) : 1.0f; }

bool Graphic::NeedsRebuild(float pixelsPerUnit) {
  pixelsPerUnit_ = pixelsPerUnit;
  const Vec2 size = Rect().Size();
  const uint32_t atlas = UiAtlas::Shared().Generation();
  bool changed = dirty_ || size != builtSize_ || pixelsPerUnit != builtDensity_ || atlas != builtAtlas_ ||
                 !(MeshColor() == builtColor_);
  changed = FieldsChanged() || changed;  // always call: it records the fields
  return changed;
}

void Graphic::Rebuild(UiMeshBuilder& scratch) {
  // Glyphs baked during the build may restart a full atlas; then the next frame builds again.
  builtAtlas_ = UiAtlas::Shared().Generation();
  scratch.Clear();
  OnPopulateMesh(scratch);
  // Copied out, so the caller can reuse the scratch builder for the next graphic.
  vertices_.assign(scratch.Vertices().begin(), scratch.Vertices().end());
  indices_.assign(scratch.Indices().begin(), scratch.Indices().end());
  builtSize_ = Rect().Size();
  builtDensity_ = pixelsPerUnit_;
  builtColor_ = MeshColor();
  dirty_ = false;
}

void InputBlocker::OnPopulateMesh(UiMeshBuilder& mesh) {
  // At alpha 0 the mesh stays empty. This class does not fade at draw time, so raising alpha
  // changes MeshColor and triggers a rebuild.
  if (color.a > 0) Graphic::OnPopulateMesh(mesh);
}

}  // namespace engine
