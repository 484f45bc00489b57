#pragma once
// The quit dialog over the main menu: Cancel goes back, Confirm ends the game.

#include "engine/anim/Animator.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

class UILeave : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Button> cancel;
  engine::Ref<engine::Button> confirm;

  void Start() override;
  /// Replays the opening animation on every showing.
  void OnEnable() override;
  void AnimationDone();
  void Cancel();
  /// Quits at once (exit status 0); nothing to save, every setting is saved when it changes.
  void Confirm();
};
