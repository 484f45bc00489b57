/*
 * Keeps a number inside a range and moves the fill and handle anchors to match it. A press or drag
 * becomes a fraction of the width and goes through SetValue, which clamps, lays out and then
 * notifies. OnLayout clamps again, so a direct write to the field is corrected there without an
 * event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"

namespace engine {

float Slider::Clamp(float v) const {
  // Sorted because std::clamp needs lo <= hi; a reversed range is allowed.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::Value() const { return Clamp(value); }

float Slider::NormalizedValue() const {
  const float span = maxValue - minValue;
  // Reversed ranges work too: from 10 to 0, value 4 gives (4 - 10) / -10 = 0.6.
  return std::abs(span) < 1e-9f ? 0.0f : std::clamp((Value() - minValue) / span, 0.0f, 1.0f);
}

void Slider::SetValue(float v) {
  const float before = value;
  value = Clamp(v);
  OnLayout();
  if (value != before) onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float v) {
  value = Clamp(v);
  OnLayout();
}

void Slider::OnLayout() {
  value = Clamp(value);
  const float t = NormalizedValue();
  if (fillRect) fillRect->anchorMax.x = t;
  if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

void Slider::DragTo(Vec2 screen) {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const UiRect r = rt->Rect();
  const float w = r.Size().x;
  if (w <= 0) return;
  const float t = std::clamp((ScreenToLocal(screen).x - r.min.x) / w, 0.0f, 1.0f);
  SetValue(minValue + (maxValue - minValue) * t);
}

}  // namespace engine
