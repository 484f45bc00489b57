#include "engine/ui/UiTweens.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine::UiTweens {
Tween AnchoredXTo(RectTransform& rt, float x, float duration) {
  RectTransform* r = &rt;
  return Tweens::To(rt, [r] { return r->anchoredPosition.x; }, [r](float v) { r->anchoredPosition.x = v; }, x, duration);
}
Tween SliderValueTo(Slider& s, float value, float duration) {
  Slider* p = &s;
  return Tweens::To(s, [p] { return p->Value(); }, [p](float v) { p->SetValue(v); }, value, duration);
}
}  // namespace engine::UiTweens
