/*
 * Switches press feedback on or off as the transition string selects; with "none" or an unknown
 * value only pressed_ changes.
 */
#include "engine/ui/Button.h"

#include "engine/scene/SceneObject.h"

namespace engine {

void Button::ShowPressed(bool pressed) {
  pressed_ = pressed;
  const bool tint = transition == "tint" || transition == "both";
  const bool scale = transition == "scale" || transition == "both";
  if (Graphic* g = Target(); g && tint) g->SetTint(pressed ? pressedTint : Color());
  if (auto* rt = GetComponent<RectTransform>(); rt && scale) rt->feedbackScale = pressed ? pressedScale : 1.0f;
}

}  // namespace engine
