#pragma once
// The base of everything the UI draws. A graphic fills a UiMeshBuilder with its
// shape in its own rectangle (OnPopulateMesh); the UI system keeps that mesh
// and rebuilds it only when something it depends on changed: the rectangle's
// size, the screen's pixel density, the graphic's fields (compared each frame,
// so plain field writes are seen) or an explicit SetVerticesDirty(). Moving,
// scaling, fading (CanvasGroup) and tinting cost no rebuild; nor does fading an
// image or a text through its color.a (SetAlpha, a tween, an animation state):
// they build their mesh opaque and take color.a at draw time.
//
// Every graphic is clipped by the RectMasks above it (and on its own object).
//
// Custom graphics derive from Graphic, override OnPopulateMesh, and call
// SetVerticesDirty() whenever their own state changes the shape.

#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMeshBuilder.h"

namespace engine {

class Graphic : public Component, public AlphaTarget {
 public:
  Color color;
  /// Catches the pointer (and hides what lies beneath) when true.
  bool raycastTarget = true;

  /// Rebuild the mesh before the next draw.
  void SetVerticesDirty() { dirty_ = true; }
  /// Fills `mesh` in the rectangle Rect(); the default is one quad in `color`.
  virtual void OnPopulateMesh(UiMeshBuilder& mesh);
  /// The texture the mesh samples (a UiTextures id; 0, the shared atlas, by default).
  virtual int MainTexture() const;
  /// Rounds the graphic's origin to whole pixels when drawn (crisp text).
  virtual bool PixelSnap() const { return false; }

  /// The element's rectangle (own space, canvas units) from the latest layout.
  UiRect Rect() const;
  RectTransform* GetRectTransform() const;
  /// Screen pixels per canvas unit, for shapes and text that must be crisp.
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  /// Colour multiplied in at draw time, without a rebuild (press feedback, switch fades).
  void SetTint(Color tint) { tint_ = tint; }
  Color Tint() const { return tint_; }
  /// Opacity: color.a (what Tweens::AlphaTo and animation alpha tracks drive).
  float GetAlpha() const override { return color.a; }
  void SetAlpha(float alpha) override { color.a = alpha; }
  /// The opacity multiplied in at draw time on top of the mesh's own colours:
  /// color.a for graphics that build opaque, otherwise 1.
  float DrawAlpha() const;

  /// The mesh last built (own space).
  const std::vector<UiVertex>& MeshVertices() const { return vertices_; }
  const std::vector<uint32_t>& MeshIndices() const { return indices_; }

  // For the UI system.
  /// True when the mesh must be rebuilt for this pixel density.
  bool NeedsRebuild(float pixelsPerUnit);
  void Rebuild(UiMeshBuilder& scratch);

  void Awake() override;

 protected:
  /// True when a field the mesh depends on differs from the last call; remember the new values.
  virtual bool FieldsChanged() { return false; }
  /// True for graphics whose whole mesh fades with color.a: they build it with
  /// MeshColor() and its other colours at their own alpha, and color.a is applied
  /// at draw time, so a fade needs no rebuild.
  virtual bool AlphaAtDraw() const { return false; }
  /// `color` as the mesh should carry it (opaque when AlphaAtDraw()).
  Color MeshColor() const;

 private:
  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  Color builtColor_{-1, -1, -1, -1};
  Vec2 builtSize_{-1};
  float builtDensity_ = -1;
  uint32_t builtAtlas_ = 0;
  float pixelsPerUnit_ = 1;
  Color tint_;
  bool dirty_ = true;
};

}  // namespace engine
