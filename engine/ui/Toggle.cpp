/*
 * Holds an on/off state and mirrors it in an optional graphic and handle.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/SceneObject.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  ApplyVisuals();
  onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn = on;
  ApplyVisuals();
}

void Toggle::ApplyVisuals() {
  if (graphic) {
    // Replaces only the alpha, so the tint's colour survives switching.
    Color t = graphic->Tint();
    t.a = isOn ? 1.0f : 0.0f;
    graphic->SetTint(t);
  }
  if (handle) handle->anchoredPosition.x = isOn ? handleOnX : handleOffX;
}

}  // namespace engine
