/*
 * Tracks the enabled canvases in engine-local state and works out each canvas's scale, size and
 * safe area. Refresh fits a canvas to the screen's pixel size, while RefreshWorld sizes one by its
 * distance from the main camera and reports whether it can be drawn.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/EngineLocal.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
struct CanvasState {
  std::vector<Canvas*> shown;
  Vec4 insets{0};  // left, top, right, bottom
  uint64_t changes = 0;
};
CanvasState& LocalCanvasState() { return EngineLocal<CanvasState>(); }
}  // namespace

const std::vector<Canvas*>& Canvas::Shown() { return LocalCanvasState().shown; }
uint64_t Canvas::ShownChanges() { return LocalCanvasState().changes; }

void Canvas::SetSafeAreaInsets(float left, float top, float right, float bottom) {
  LocalCanvasState().insets = {std::max(left, 0.0f), std::max(top, 0.0f), std::max(right, 0.0f), std::max(bottom, 0.0f)};
}

// A scene torn down with its engine skips OnDisable; the list must not keep the canvas.
Canvas::~Canvas() { Forget(); }

void Canvas::OnEnable() {
  CanvasState& state = LocalCanvasState();
  state.shown.push_back(this);
  ++state.changes;
}
void Canvas::OnDisable() { Forget(); }

void Canvas::Forget() {
  CanvasState& state = LocalCanvasState();
  // Counts a change only if the canvas was listed, so being disabled and then destroyed counts
  // once.
  if (std::erase(state.shown, this)) ++state.changes;
}

float Canvas::NearFadeAt(float depth, Vec2 fade) {
  // An empty or reversed range becomes a hard step at fade.x, which also avoids dividing by zero.
  if (fade.y <= fade.x) return depth > fade.x ? 1.0f : 0.0f;
  return std::clamp((depth - fade.x) / (fade.y - fade.x), 0.0f, 1.0f);
}

float Canvas::ScaleFor(int width, int height) const {
  const float w = std::max(width, 1) / std::max(referenceResolution.x, 1.0f);
  const float h = std::max(height, 1) / std::max(referenceResolution.y, 1.0f);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blends the ratios in log space: 2 and 0.5 at an even match give 1, where a plain average would
  // give 1.25.
  return std::exp(std::log(w) * (1 - m) + std::log(h) * m);
}

void Canvas::Refresh(int width, int height) {
  scale_ = bakeScale_ = ScaleFor(width, height);
  size_ = Vec2(std::max(width, 1), std::max(height, 1)) / scale_;
  const Vec4 insets = LocalCanvasState().insets;
  // Insets are in pixels and are divided by the scale; margins are already in canvas units.
  safeRect_.min = Vec2(insets.x, insets.w) / scale_ + Vec2(safeMargin.x, safeMargin.y);
  safeRect_.max = size_ - Vec2(insets.z, insets.y) / scale_ - Vec2(safeMargin.z, safeMargin.w);
  // Insets larger than the canvas collapse the area to zero size instead of turning it inside out.
  safeRect_.max = glm::max(safeRect_.max, safeRect_.min);
}

}  // namespace engine

namespace engine {

bool Canvas::RefreshWorld(int width, int height, Vec2& lowerLeft) {
  Camera* cam = Camera::Main();
  if (!cam) return false;
  const Vec3 at = cam->WorldToScreenPoint(GetTransform().Position());
  if (at.z <= cam->nearClip) return false;
  // Screen height over the visible height at that depth: 1000 pixels, 90 degrees and depth 5 give
  // 1000 / 10 = 100 pixels per metre.
  const float perMetre = height / (2.0f * std::tan(cam->fieldOfView * 0.5f * 0.017453292f) * at.z);
  scale_ = perMetre * worldUnit;
  depth_ = at.z;
  // Capped at one pixel per unit: a label flying past the lens is drawn big and soft
  // rather than baked at hundreds of pixels, which would flood the shared atlas.
  bakeScale_ = std::exp2(std::clamp(std::round(std::log2(std::max(scale_, 1e-3f))), -4.0f, 0.0f));
  const RectTransform* rt = GetObject().GetComponent<RectTransform>();
  size_ = rt ? glm::max(rt->sizeDelta, Vec2(1)) : Vec2(100);
  safeRect_ = {Vec2(0), size_};
  // Flips y and steps back half the scaled size, so the canvas is centred on the projected point.
  lowerLeft = Vec2(at.x, height - at.y) - size_ * scale_ * 0.5f;
  (void)width;
  return true;
}

}  // namespace engine
