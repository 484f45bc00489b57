#pragma once
// Scene-wide lighting and fog: hemisphere ambient (sky colour from above, ground
// colour from below) and linear distance fog. Set from code through Current(),
// or by a "RenderSettings" component in the scene template (applied when shown).

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {

struct RenderSettings {
  Color ambientSky{0.62f, 0.78f, 0.95f, 1};
  Color ambientGround{0.42f, 0.38f, 0.34f, 1};
  bool fog = true;
  Color fogColor{0.75f, 0.9f, 1.0f, 1};
  float fogStart = 60;
  float fogEnd = 220;

  /// The settings the renderer uses.
  static RenderSettings& Current();
};

/// Puts its values into RenderSettings::Current() when shown.
class RenderSettingsComponent : public Component {
 public:
  RenderSettings settings;
  void OnEnable() override { RenderSettings::Current() = settings; }
};

}  // namespace engine
