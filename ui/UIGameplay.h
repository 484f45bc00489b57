#pragma once
// The race HUD: progress and speed bars, height meter, live position and kills,
// and the pause button. The pause dialog lives inside the HUD's template; it
// opens from the button, the back key, or the game losing focus mid-race.

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class UIPause;

class UIGameplay : public engine::Component {
 public:
  engine::Ref<engine::Slider> progress;
  engine::Ref<engine::Slider> altitude;  // the player's speed between its bounds
  engine::Ref<engine::Text> position;
  engine::Ref<engine::Text> level;
  engine::Ref<engine::Text> killCount;
  engine::Ref<engine::Text> altitudeMeter;
  engine::Ref<engine::Button> pauseButton;
  engine::Ref<UIPause> pause;
  engine::Ref<engine::Text> killPop;  // the knock-off's "+100", hidden between pops

  /// How long a pop rises and fades, seconds.
  static constexpr float kPopSeconds = 0.9f;

  void Update() override;
  /// Resets the HUD for a new race, just before it is shown.
  void EnableUI();
  /// Writes the rank with its suffix here and on the player's floating label.
  void UpdatePosition(int rank);
  void UpdateKill();
  /// Pops the knock-off's points beside the kill counter; a new pop restarts it.
  void PopKill();

  /// Wires the pause dialog once the settings are wired (end of the boot).
  void InitPause();
  /// Halts the race and opens the pause dialog; does nothing unless a race is running.
  void OpenPause();
  bool PauseOpen() const;
  /// Shuts the pause dialog without resuming (its countdown stopped): a race left
  /// through Home must not bring it back over the next one.
  void ClosePause();

 private:
  void HidePop();

  engine::Vec2 popHome_{0};  // the pop's place in the template, where each pop starts
  bool popHomeKnown_ = false;
};
