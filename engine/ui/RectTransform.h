#pragma once
// Where a UI element sits inside its parent's rectangle: anchors (fractions of
// the parent's rectangle), a pivot (fraction of its own), an anchored position
// (pivot's offset from the anchor point) and a size delta (size beyond the
// anchors' span). Canvas units, y up. The object's Transform adds on top: its
// local position (x, y) moves the element, its local scale (x, y) and z
// rotation apply about the pivot, so tweens of either kind move UI elements.
//
// The UI system lays elements out before it handles the pointer and before it
// draws; Rect() and CanvasRect() hold the latest layout. In a run that draws
// nothing it lays out only when something reads a result: the readers here
// (and the canvases' and controls') bring a pending layout up to date first.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

/// An axis-aligned rectangle.
struct UiRect {
  Vec2 min{0}, max{0};
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool operator==(const UiRect&) const = default;
};

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0};
  Vec2 sizeDelta{100};
  /// Children of a canvas keep inside the safe area unless this is set (backgrounds, blockers).
  bool ignoreSafeArea = false;
  /// On a screen canvas: world-space labels keep off this element's rectangle (a HUD's bars and pills).
  bool keepWorldClear = false;

  void SetAnchoredX(float x) { anchoredPosition.x = x; }
  void SetAnchoredY(float y) { anchoredPosition.y = y; }
  /// Anchors at `min`..`max` with no offset: fills that part of the parent.
  void Stretch(Vec2 min = Vec2(0), Vec2 max = Vec2(1));

  /// The element's rectangle in its own space (canvas units, origin at the pivot).
  const UiRect& Rect() const {
    SettleLayout();
    return rect_;
  }
  /// Its bounds in canvas space (canvas units, origin at the canvas's bottom-left).
  UiRect CanvasRect() const;
  /// Its bounds in window pixels, origin top-left (what pointer positions use).
  UiRect ScreenRect() const;
  /// From the element's space to window pixels with y up (for the UI system).
  const glm::mat3& Matrix() const {
    SettleLayout();
    return matrix_;
  }
  /// Window height at the latest layout (to flip pointer positions).
  int ScreenHeight() const {
    SettleLayout();
    return screenHeight_;
  }

  /// Press feedback scale, multiplied about the pivot (Button).
  float feedbackScale = 1.0f;

  /// Lays the element out in `parent` (the parent's own space) under `parentMatrix`.
  void Layout(const UiRect& parent, const glm::mat3& parentMatrix, float canvasScale);
  /// For the canvas root: its rectangle and matrix are the canvas's.
  void SetLayout(const UiRect& rect, const glm::mat3& matrix, float canvasScale);

  /// Runs the running UI system's pending layout, if it put one off (in UiSystem.cpp).
  static void SettleLayout();

 private:
  UiRect rect_;
  glm::mat3 matrix_{1};
  float canvasScale_ = 1;
  int screenHeight_ = 0;
};

}  // namespace engine
