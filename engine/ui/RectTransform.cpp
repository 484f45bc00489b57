/*
 * Turns anchors, pivot and offsets into a rectangle around the pivot and a matrix to window pixels
 * with y up. A parent must be laid out before its children, whose Layout takes its rectangle and
 * matrix. The bounds methods settle any pending layout, then derive their result from these stored
 * values.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Application.h"
#include "engine/scene/Transform.h"

namespace engine {

void RectTransform::Stretch(Vec2 min, Vec2 max) {
  anchorMin = min;
  anchorMax = max;
  anchoredPosition = Vec2(0);
  sizeDelta = Vec2(0);
}

void RectTransform::Layout(const UiRect& parent, const glm::mat3& parentMatrix, float canvasScale) {
  canvasScale_ = canvasScale;
  const Vec2 span = parent.Size();
  const Vec2 aMin = parent.min + anchorMin * span;
  const Vec2 aMax = parent.min + anchorMax * span;
  // In a parent 400 wide, anchors 0.25 to 0.75 span 200, and a sizeDelta of -20 leaves 180.
  // Negative results become 0.
  const Vec2 size = glm::max((aMax - aMin) + sizeDelta, Vec2(0));
  const Transform& t = GetTransform();
  const Vec3 local = t.LocalPosition();
  const Vec2 at = aMin + (aMax - aMin) * pivot + anchoredPosition + Vec2(local.x, local.y);
  // The pivot is the origin, so scale and rotation act about it: width 100 with pivot 0.5 runs
  // from -50 to 50.
  rect_ = {-pivot * size, (Vec2(1) - pivot) * size};

  const Vec3 s3 = t.LocalScale();
  const Vec2 s = Vec2(s3.x, s3.y) * feedbackScale;
  glm::mat3 m(1);
  m[2] = Vec3(at, 1);
  const Quat q = t.LocalRotation();
  // w is the cosine of half the angle, so turns under about half a degree count as none. abs is
  // needed because q and -q are the same rotation.
  if (std::abs(q.w) < 0.99999f) {
    // Counter-clockwise on screen for a positive z angle.
    const float a = QuatToEuler(q).z * kDegToRad;
    m[0] = Vec3(std::cos(a) * s.x, std::sin(a) * s.x, 0);
    m[1] = Vec3(-std::sin(a) * s.y, std::cos(a) * s.y, 0);
  } else {
    m[0] = Vec3(s.x, 0, 0);
    m[1] = Vec3(0, s.y, 0);
  }
  matrix_ = parentMatrix * m;
  screenHeight_ = Screen::Height();
}

void RectTransform::SetLayout(const UiRect& rect, const glm::mat3& matrix, float canvasScale) {
  rect_ = rect;
  matrix_ = matrix;
  canvasScale_ = canvasScale;
  screenHeight_ = Screen::Height();
}

UiRect RectTransform::ScreenRect() const {
  SettleLayout();
  Vec2 lo(1e30f), hi(-1e30f);
  // Under rotation any corner can be the outermost, so all four are transformed.
  for (const Vec2 c : {rect_.min, rect_.max, Vec2(rect_.min.x, rect_.max.y), Vec2(rect_.max.x, rect_.min.y)}) {
    const Vec2 p = Vec2(matrix_ * Vec3(c, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {{lo.x, screenHeight_ - hi.y}, {hi.x, screenHeight_ - lo.y}};
}

UiRect RectTransform::CanvasRect() const {
  SettleLayout();
  const UiRect s = ScreenRect();
  const float scale = std::max(canvasScale_, 1e-6f);
  // Flips y back up before scaling: height 600, bottom edge 500 and scale 2 give 50.
  return {{s.min.x / scale, (screenHeight_ - s.max.y) / scale}, {s.max.x / scale, (screenHeight_ - s.min.y) / scale}};
}

}  // namespace engine
