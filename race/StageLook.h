#pragma once
// The setting a level is raced in: the sky's gradient and the sun's colour and
// strength, put on the scene's camera and light when the level is shown. The
// level's fog and ambient light come with it as a RenderSettings component.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class StageLook : public engine::Component {
 public:
  engine::Color skyTop{0.18f, 0.56f, 0.91f, 1};
  engine::Color skyBottom{0.79f, 0.95f, 1, 1};
  engine::Color sunColor{1, 0.96f, 0.88f, 1};
  float sunIntensity = 1;

  void OnEnable() override;
};
