#pragma once
// The race HUD: progress and speed bars, height meter, live position and kills.

#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class UIGameplay : public engine::Component {
 public:
  engine::Ref<engine::Slider> progress;
  engine::Ref<engine::Slider> altitude;  // the player's speed between its bounds
  engine::Ref<engine::Text> position;
  engine::Ref<engine::Text> level;
  engine::Ref<engine::Text> killCount;
  engine::Ref<engine::Text> altitudeMeter;

  void Update() override;
  /// Resets the HUD for a new race, just before it is shown.
  void EnableUI();
  /// Writes the rank with its suffix here and on the player's floating label.
  void UpdatePosition(int rank);
  void UpdateKill();
};
