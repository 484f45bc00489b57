#pragma once
// The countdown before a race: "3", "2", "1" a second apart, "GO!", then the
// race starts. Every showing counts from "3"; hiding stops it.

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class UICountdown : public engine::Component {
 public:
  engine::Ref<engine::Text> countdown;
  /// Points out the player's racer in the waiting pack: kept over it while the count runs.
  engine::Ref<engine::RectTransform> you;
  engine::RoutineHandle StartCountdown;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  engine::Routine _StartCountdown();

  /// The end of the countdown: reports the level start, lets the race run and shows the HUD.
  static void BeginRace();
};
