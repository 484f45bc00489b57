#pragma once
// The on/off switch.

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

/// A tap flips it; SetIsOn runs onValueChanged only when the value changes;
/// SetIsOnWithoutNotify never does. Optional visuals: `graphic` shows only when
/// on (through its tint's alpha), `handle` sits at anchored x handleOnX or
/// handleOffX; the switch writes them at every layout, so writing `isOn` directly
/// shows at the next one (and runs no handler). Leave both refs empty when the
/// game animates the knob and on-image itself (a tween from onValueChanged):
/// then the switch writes nothing of theirs, and neither does the layout.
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
