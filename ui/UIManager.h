#pragma once
// Owns the game's screens and switches between them by state. On its first
// frame the scene's manager (the one with the UI root) boots the game
// (Preload): it loads the twelve screen templates under the UI root one after
// another while the loading bar moves, then the sounds and the game state, and
// shows the main menu. A screen whose template is missing is skipped where its
// state comes up, so the game goes on without it. Every screen change goes
// through UIState(state, delay): the input blocker goes up at once, and the
// switch runs after `delay` seconds of real time (also while paused).

#include "core/Singleton.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

class UIGameplay;
class UILeave;
class UILoading;
class UILose;
class UIMenu;
class UISettings;
class UITransition;
class UIWin;

enum class UISTATE : int { MENU = 0, LEAVE = 1, INGAME = 2, SETTINGS = 3, WIN = 4, LOSE = 5, SHOP = 6, COUNTDOWN = 7 };

/// The state's name as the code spells it ("MENU", "COUNTDOWN"...), for logs and screenshots.
const char* UIStateName(UISTATE state);

class UIManager : public Singleton<UIManager> {
 public:
  engine::Ref<engine::Transform> canvas;
  engine::Ref<engine::SceneObject> loadingScreen, mainMenu, gameplay, leave, win, lose, shop, settings, raycast,
      transition, tutorial, countdown;
  int CheatMoney = 0;
  engine::Ref<UILoading> uiLoading;
  engine::Ref<UIMenu> uiMenu;
  engine::Ref<UIGameplay> uiGameplay;
  engine::Ref<UILeave> uiLeave;
  engine::Ref<UIWin> uiWin;
  engine::Ref<UILose> uiLose;
  engine::Ref<UITransition> uiTransition;
  engine::Ref<UISettings> uiSettings;
  UISTATE currState = UISTATE::MENU;
  bool canBuy = false;

  void Start() override;
  /// The back key: leave dialog from the menu, Cancel on it, Accept on the settings.
  void Update() override;

  void Init();
  /// The boot sequence; ends once the main menu is up and the music plays.
  engine::Routine Preload();
  /// Requests a switch to `state` after `duration` seconds of real time; never switches inside the call.
  void UIState(UISTATE state, float duration);
  /// The wipe back to the main menu: `loadStage` true after a result, false from the pause dialog.
  void StartTransition(float delay, bool loadStage);
  /// The wipe straight to the countdown (Retry).
  void StartTransition(bool retry);
  void SetActiveTutorial(bool act);
  void RaycastTarget(bool act);
  void UpdateShopPrice() {}

  /// True once the boot sequence has shown the main menu.
  bool Booted() const { return booted_; }

 private:
  engine::Routine LoadScreen(const char* name, engine::Ref<engine::SceneObject>& into, bool active);
  void Switch(UISTATE state);
  /// False when the state's screen is missing or has no way on (a menu without Play...).
  bool Usable(UISTATE state) const;
  bool SkipMissingScreen(UISTATE state);
  engine::Routine _ReloadWithoutWipe(bool next, UISTATE then);

  bool booted_ = false;
  unsigned skipsReported_ = 0;  // states whose skipped screen has been reported, one bit each
};
