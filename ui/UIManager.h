#pragma once
// Owns the game's screens and switches between them by state. Every screen
// change goes through UIState(state, delay): the input blocker goes up at once,
// and the switch runs after `delay` seconds of real time (also while paused).

#include "core/Singleton.h"
#include "engine/scene/Ref.h"
#include "ui/UIGameplay.h"

enum class UISTATE : int { MENU = 0, LEAVE = 1, INGAME = 2, SETTINGS = 3, WIN = 4, LOSE = 5, SHOP = 6, COUNTDOWN = 7 };

class UIManager : public Singleton<UIManager> {
 public:
  engine::Ref<engine::Transform> canvas;
  engine::Ref<engine::SceneObject> loadingScreen, mainMenu, gameplay, leave, win, lose, shop, settings, raycast,
      transition, tutorial, countdown;
  int CheatMoney = 0;
  engine::Ref<UIGameplay> uiGameplay;
  UISTATE currState = UISTATE::MENU;
  bool canBuy = false;

  /// Requests a switch to `state` after `duration` seconds of real time; never switches inside the call.
  void UIState(UISTATE state, float duration);
  void RaycastTarget(bool act);
  void SetActiveTutorial(bool act);

 private:
  void Switch(UISTATE state);
};
