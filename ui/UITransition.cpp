/*
 * Runs coroutines that fade a cover in, await the level load behind it, switch the UI state and
 * fade out again. FadeTo only starts a tween and returns, so each routine waits out the 0.3 s
 * fade-in itself before loading. The object is deactivated once the closing fade completes.
 */
#include "ui/UITransition.h"

#include "core/GameManager.h"
#include "engine/tween/Tweens.h"
#include "ui/UIManager.h"

void UITransition::StartTransition(bool retry, float delay) { StartRoutine(_StartTransition(delay, retry)); }

void UITransition::StartTransition(bool retry) { StartRoutine(_StartTransition(retry)); }

void UITransition::FadeTo(float alpha, float duration, bool hideAfter) {
  if (!background) {
    // With no cover to fade, the hide happens at once instead of on completion.
    if (hideAfter) GetObject().SetActive(false);
    return;
  }
  engine::Tween fade = engine::Tweens::AlphaTo(*background, alpha, duration).SetUpdate(true);
  if (hideAfter) {
    // The callback tests a Ref, since the object may be gone when the tween ends.
    engine::Ref<engine::SceneObject> self(&GetObject());
    fade.OnComplete([self] {
      if (self) self->SetActive(false);
    });
  }
}

engine::Routine UITransition::_StartTransition(float delay, bool retry) {
  co_await engine::RealSeconds{delay};
  FadeTo(1, 0.3f, false);
  co_await engine::RealSeconds{0.3f};
  if (GameManager* gm = GameManager::Instance()) {
    engine::Routine load = gm->LoadLevel(!retry);
    co_await load;
  }
  if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::MENU, 0);
  co_await engine::RealSeconds{0.1f};
  FadeTo(0, 0.7f, true);
}

engine::Routine UITransition::_StartTransition(bool retry) {
  (void)retry;  // both ways replay the level from the countdown
  FadeTo(1, 0.3f, false);
  co_await engine::RealSeconds{0.3f};
  if (GameManager* gm = GameManager::Instance()) {
    engine::Routine load = gm->LoadLevel(true);
    co_await load;
  }
  if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::COUNTDOWN, 0);
  FadeTo(0, 0.3f, true);
}
