#pragma once
// The wipe: a full-screen image fades in, the level reloads under it, the next
// screen comes up, and the image fades out. All in real time, so it works at
// any time scale.

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

class UITransition : public engine::Component {
 public:
  engine::Ref<engine::Image> background;

  /// Back to the main menu after `delay` s; the level reloads (the next one after a win).
  void StartTransition(bool retry, float delay);
  /// Straight to the countdown, replaying the level.
  void StartTransition(bool retry);
  engine::Routine _StartTransition(float delay, bool retry);
  engine::Routine _StartTransition(bool retry);

 private:
  /// Fades the cover to `alpha` over `duration` s of real time; `hideAfter` hides the wipe when done.
  void FadeTo(float alpha, float duration, bool hideAfter);
};
