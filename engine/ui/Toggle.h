#pragma once
// The on/off switch.

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

/// A tap flips it; SetIsOn runs onValueChanged only when the value changes;
/// SetIsOnWithoutNotify never does. Optional visuals: `graphic` shows only when
/// on, `handle` sits at anchored x handleOnX or handleOffX. Writing `isOn`
/// directly updates the visuals at the next layout but runs no handler.
class Toggle final : public Selectable {
 public:
  bool isOn = true;
  Ref<Graphic> graphic;
  Ref<RectTransform> handle;
  float handleOnX = 0, handleOffX = 0;
  UiEvent<bool> onValueChanged;

  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnClick() override { SetIsOn(!isOn); }
  void OnLayout() override { ApplyVisuals(); }
  void Awake() override { ApplyVisuals(); }

 private:
  void ApplyVisuals();
};

}  // namespace engine
