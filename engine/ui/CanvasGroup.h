#pragma once
// Group alpha and switches for a subtree of the UI.

#include "engine/scene/Component.h"
#include "engine/tween/AlphaTarget.h"

namespace engine {

/// Fades and switches off a whole subtree: alpha multiplies every graphic below
/// (at 0 the subtree draws nothing, at no rebuild), `interactable` false stops
/// its controls, `blocksRaycasts` false lets touches through. A subtree faded to
/// 0 still catches touches until blocksRaycasts is false, so a screen fading
/// out keeps the taps meant for it. Tweens and animation alpha tracks drive `alpha`.
class CanvasGroup final : public Component, public AlphaTarget {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
  bool FadesSubtree() const override { return true; }
};

}  // namespace engine
