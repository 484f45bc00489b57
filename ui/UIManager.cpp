#include "ui/UIManager.h"

#include "core/Chronos.h"
#include "core/GameManager.h"
#include "engine/loop/Time.h"

namespace {
void Show(engine::Ref<engine::SceneObject>& screen, bool on) {
  if (screen) screen->SetActive(on);
}
}  // namespace

void UIManager::UIState(UISTATE state, float duration) {
  if (GameManager* gm = GameManager::Instance(); gm && gm->environment) gm->environment->SetActive(true);
  Show(raycast, true);
  engine::Ref<UIManager> self(this);
  Chronos::WaitOnRealtimeSecond([self, state] { if (self) self->Switch(state); }, duration);
}

void UIManager::Switch(UISTATE state) {
  switch (state) {
    case UISTATE::MENU:
      Show(loadingScreen, false);
      Show(leave, false);
      Show(mainMenu, true);
      Show(gameplay, false);
      Show(shop, false);
      Show(settings, false);
      Show(win, false);
      Show(lose, false);
      break;
    case UISTATE::LEAVE: Show(leave, true); break;
    case UISTATE::INGAME:
      if (uiGameplay) uiGameplay->EnableUI();
      engine::Time::SetTimeScale(1);
      Show(countdown, false);
      Show(gameplay, true);
      break;
    case UISTATE::SETTINGS: Show(settings, true); break;
    case UISTATE::WIN:
      engine::Time::SetTimeScale(1);
      Show(gameplay, false);
      Show(win, true);
      Show(lose, false);
      break;
    case UISTATE::LOSE:
      Show(lose, true);
      engine::Time::SetTimeScale(1);
      Show(gameplay, false);
      Show(win, false);
      break;
    case UISTATE::SHOP: break;
    case UISTATE::COUNTDOWN:
      Show(countdown, true);
      Show(mainMenu, false);
      Show(lose, false);
      break;
  }
  currState = state;
  Show(raycast, false);
}

void UIManager::RaycastTarget(bool act) { Show(raycast, act); }

void UIManager::SetActiveTutorial(bool act) {
  if (act) Show(tutorial, true);
}
