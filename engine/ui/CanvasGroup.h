#pragma once
// Group alpha and switches for a subtree of the UI.

#include "engine/scene/Component.h"
#include "engine/tween/AlphaTarget.h"

namespace engine {

/// Fades and switches off a whole subtree: alpha multiplies every graphic below,
/// `interactable` false stops its controls, `blocksRaycasts` false lets touches through.
class CanvasGroup final : public Component, public AlphaTarget {
 public:
  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace engine
