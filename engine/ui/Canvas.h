#pragma once
// The root of a UI: its descendants are laid out in canvas units and drawn over
// the 3D scene. The canvas is `referenceResolution` units scaled to the window,
// matching width and height by `matchWidthOrHeight` (0 width, 1 height, 0.5
// both, blended in log space), so a portrait screen designed at 1080x1920 fits
// any phone. Children keep inside the safe area (notches, rounded corners)
// unless their RectTransform ignores it. World-space canvases draw first, under
// every screen; then canvases draw in `sortOrder`, then in the order they were
// shown; inside one, draw order is hierarchy order.

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas final : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;
  /// Extra margin inside the safe area, canvas units (left, bottom, right, top).
  Vec4 safeMargin{0};
  /// A world-space canvas (a racer's rank label) floats at its object's position,
  /// drawn over the scene at the size `worldUnit` metres per canvas unit would have
  /// through the main camera; its root RectTransform's size is the canvas size.
  bool worldSpace = false;
  float worldUnit = 0.01f;
  /// World-space only: gone at `nearFade.x` metres in front of the camera or nearer,
  /// fully shown from `nearFade.y` on, so nothing floats huge across the lens.
  static constexpr Vec2 kNearFade{2.5f, 4.5f};
  Vec2 nearFade = kNearFade;
  /// World-space only: how it keeps off screen elements that keep world labels clear
  /// (RectTransform::keepWorldClear): it fades out where it would touch one, or it
  /// slides up or down out of the way (a racer's label) and fades only when it cannot.
  bool slidesClear = false;
  /// Opacity 0..1 for a label `depth` metres in front of the camera under `fade`.
  static float NearFadeAt(float depth, Vec2 fade = kNearFade);

  /// Window pixels per canvas unit for a window of `width` x `height`.
  float ScaleFor(int width, int height) const;
  /// From the latest layout.
  float ScaleFactor() const {
    RectTransform::SettleLayout();
    return scale_;
  }
  /// Pixels per unit glyphs and shapes are baked at: the scale itself on screen; for a
  /// world-space canvas, whose scale changes every frame, the nearest power of two
  /// (1/16 to 1), so a label rebakes only when its size halves or doubles.
  float BakeScale() const {
    RectTransform::SettleLayout();
    return bakeScale_;
  }
  Vec2 Size() const {
    RectTransform::SettleLayout();
    return size_;
  }
  /// World-space: metres in front of the camera and the opacity the UI system gave it
  /// at the latest layout (near fade, keeping clear); 1 on screen.
  float Depth() const { return depth_; }
  float Visibility() const { return visibility_; }
  void SetVisibility(float v) { visibility_ = v; }
  /// World-space: window pixels the UI system moved it down (negative: up) to slide clear.
  float Slid() const { return slid_; }
  void SetSlid(float pixels) { slid_ = pixels; }
  /// The canvas rectangle its children lay out in (inside the safe area), canvas units.
  UiRect SafeRect() const {
    RectTransform::SettleLayout();
    return safeRect_;
  }

  /// The platform's unsafe window edges in window pixels (notch, home bar).
  static void SetSafeAreaInsets(float left, float top, float right, float bottom);
  /// Shown canvases, in the order they were shown.
  static const std::vector<Canvas*>& Shown();
  /// Counts canvases shown and hidden: a new value means a screen came or went.
  static uint64_t ShownChanges();

  /// Works out scale, size and safe rectangle for the window (the UI system calls it).
  void Refresh(int width, int height);
  /// For a world-space canvas: scale, size and the window pixel (origin bottom-left)
  /// of its lower-left corner. False when the main camera cannot see it.
  bool RefreshWorld(int width, int height, Vec2& lowerLeft);

  ~Canvas() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Forget();  // off the shown list
  float scale_ = 1;
  float bakeScale_ = 1;
  float depth_ = 0;
  float visibility_ = 1;
  float slid_ = 0;
  Vec2 size_{1080, 1920};
  UiRect safeRect_;
};

}  // namespace engine
