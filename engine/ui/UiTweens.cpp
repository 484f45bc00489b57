/*
 * Wraps a getter and a setter for one UI value in a tween; the lambdas hold plain references, so
 * they are valid only while the target lives.
 */
#include "engine/ui/UiTweens.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine::UiTweens {

Tween AnchoredXTo(RectTransform& rt, float x, float duration) {
  return Tweens::To(
      rt, [&rt] { return rt.anchoredPosition.x; }, [&rt](float v) { rt.anchoredPosition.x = v; }, x, duration);
}

Tween SliderValueTo(Slider& s, float value, float duration) {
  return Tweens::To(
      s, [&s] { return s.Value(); }, [&s](float v) { s.SetValue(v); }, value, duration);
}

}  // namespace engine::UiTweens
