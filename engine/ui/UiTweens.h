#pragma once
// Tweens of UI values (placeholder until the engine branch lands).

#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
class Slider;
namespace UiTweens {
Tween AnchoredXTo(RectTransform& rt, float x, float duration);
Tween SliderValueTo(Slider& s, float value, float duration);
}  // namespace UiTweens
}  // namespace engine
