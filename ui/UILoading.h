#pragma once
// The loading screen of the boot: an animated "Loading" text and a bar that the
// boot sequence advances in fixed steps; it fades itself out when the boot is done.

#include "engine/anim/Animator.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class UILoading : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Text> loading;
  engine::Ref<engine::Slider> loadingBar;
  float currValue = 0;
  bool allCapital = false;

  void Start() override;
  /// "Loading", "Loading.", "Loading..", "Loading..." a 0.75 s step each, then again.
  engine::Routine LoadingText();
  /// Adds `value` to the total and glides the bar one step ahead of it over 0.3 s.
  void AddLoadingBar(float value);
  /// Plays "Close", then hides the screen 0.67 s later.
  engine::Routine _FadeAnimation();
  void FadeAnimation();
};
