#pragma once
// Tweens of UI values, on top of the tween engine (see Tweens.h): they die with
// their target and are found by Tweens::Kill(&target).
//
//   UiTweens::AnchoredXTo(panel, 0, 0.3f).SetEase(Ease::OutCubic).SetUpdate(true);

#include "engine/tween/Tween.h"

namespace engine {

class RectTransform;
class Slider;

namespace UiTweens {

/// The rect transform's anchoredPosition.x; y stays free for others to move.
Tween AnchoredXTo(RectTransform& rt, float x, float duration);
/// The slider's value through SetValue: clamped to its range, onValueChanged on each change.
Tween SliderValueTo(Slider& s, float value, float duration);

}  // namespace UiTweens
}  // namespace engine
