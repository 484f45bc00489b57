#pragma once
// A slider over a range of values.

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

/// A value between minValue and maxValue (always clamped to that range), shown
/// by `fillRect` (its anchorMax.x follows the value) and `handleRect` (its
/// anchors' x follow it). Pressing or dragging across the slider's rectangle
/// sets the value; set interactable false for a display-only bar.
class Slider final : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  /// The value inside the range.
  float Value() const;
  /// The value as a fraction of the range, 0..1.
  float NormalizedValue() const;
  /// Clamps, stores, and runs onValueChanged if the stored value changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);

  void OnPointerDown(Vec2 screen) override { DragTo(screen); }
  void OnPointerDrag(Vec2 screen, bool) override { DragTo(screen); }
  void OnLayout() override;

 private:
  float Clamp(float v) const;
  void DragTo(Vec2 screen);
};

}  // namespace engine
