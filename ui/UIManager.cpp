/*
 * Boots the game and then runs its screen changes as a small state machine. Preload fills the
 * screen fields, fetches their components and asks for the menu. UIState raises the input blocker
 * and schedules Switch, which shows and hides screens, records currState and lowers the blocker
 * again. Before that, Switch lets SkipMissingScreen divert a state whose screen cannot be used.
 * The StartTransition overloads reload a level behind the wipe, or through _ReloadWithoutWipe when
 * the wipe component is absent. Screen and component references may be empty, so they are tested
 * before use.
 */
#include "ui/UIManager.h"

#include "core/AdsManager.h"
#include "core/Chronos.h"
#include "core/Const.h"
#include "core/GameManager.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Vibration.h"
#include "services/AudioManager.h"
#include "race/RideSound.h"
#include "services/PreLoader.h"
#include "ui/UICountdown.h"
#include "ui/EmptyField.h"
#include "ui/UIGameplay.h"
#include "ui/UILeave.h"
#include "ui/UILoading.h"
#include "ui/UILose.h"
#include "ui/UIMenu.h"
#include "ui/UISettings.h"
#include "ui/UITransition.h"
#include "ui/UIWin.h"

namespace {
void Show(engine::Ref<engine::SceneObject>& screen, bool on) {
  if (screen) screen->SetActive(on);
}

template <class T>
T* Fetch(engine::Ref<engine::SceneObject>& screen, const char* name) {
  // An error is logged only when the screen exists but lacks its component; an absent screen was
  // already reported by the preloader.
  T* component = PreLoader::Get<T>(screen.Get());
  if (screen && !component) engine::Log::Error(std::string("The screen ") + Const::UI_PATH + name + " has no screen component");
  return component;
}
}  // namespace

const char* UIStateName(UISTATE state) {
  switch (state) {
    case UISTATE::MENU: return "MENU";
    case UISTATE::LEAVE: return "LEAVE";
    case UISTATE::INGAME: return "INGAME";
    case UISTATE::SETTINGS: return "SETTINGS";
    case UISTATE::WIN: return "WIN";
    case UISTATE::LOSE: return "LOSE";
    case UISTATE::SHOP: return "SHOP";
    case UISTATE::COUNTDOWN: return "COUNTDOWN";
  }
  return "UNKNOWN";
}

void UIManager::Start() {
  // Only the scene's manager, with its UI root, boots the game; one made on first
  // use elsewhere (a tool, a test of one screen) has no screens to load.
  if (canvas) StartRoutine(Preload());
}

void UIManager::Init() { StartRoutine(Preload()); }

// The callback keeps a reference to `into` across the wait, so the target must outlive the load.
// Preload passes fields of this manager, not locals.
engine::Routine UIManager::LoadScreen(const char* name, engine::Ref<engine::SceneObject>& into, bool active) {
  // A missing screen leaves its field empty: the preloader has said so, and every
  // use of a screen below checks for it.
  engine::Routine load =
      PreLoader::Load(Const::UI_PATH + name, [&into](engine::SceneObject* screen) { into = screen; }, canvas.Get(), active);
  co_await load;
}

// The steps passed to add() sum to 1: seven of 0.1 and one of 0.3. When adding or removing one,
// adjust the others so that the reported progress still ends at 1.
engine::Routine UIManager::Preload() {
  // Awaited routines are named locals: temporaries inside a co_await are not safe with our compiler.
  if (!loadingScreen) {
    engine::Routine load = LoadScreen("Loading", loadingScreen, true);
    co_await load;
  } else {
    loadingScreen->SetActive(true);
  }
  uiLoading = Fetch<UILoading>(loadingScreen, "Loading");
  auto add = [this](float v) {
    if (uiLoading) uiLoading->AddLoadingBar(v);
  };
  add(0.1f);
  {
    engine::Routine load = LoadScreen("MainMenu", mainMenu, false);
    co_await load;
  }
  if (loadingScreen) loadingScreen->GetTransform().SetAsLastSibling();
  // The table's order is the load order, one screen at a time and all inactive. addBefore moves
  // the bar just before that entry loads, and 0 means no step: Shop and Leave advance it by 0.1
  // each.
  const struct {
    const char* name;
    engine::Ref<engine::SceneObject>* field;
    float addBefore;
  } rest[] = {{"Countdown", &countdown, 0},   {"Gameplay", &gameplay, 0}, {"Tutorial", &tutorial, 0},
              {"Shop", &shop, 0.1f},          {"Settings", &settings, 0}, {"Win", &win, 0},
              {"Lose", &lose, 0},             {"Leave", &leave, 0.1f},    {"Transition", &transition, 0},
              {"Raycast", &raycast, 0}};
  for (const auto& screen : rest) {
    if (screen.addBefore > 0) add(screen.addBefore);
    engine::Routine load = LoadScreen(screen.name, *screen.field, false);
    co_await load;
  }
  add(0.1f);
  uiMenu = Fetch<UIMenu>(mainMenu, "MainMenu");
  uiGameplay = Fetch<UIGameplay>(gameplay, "Gameplay");
  uiLeave = Fetch<UILeave>(leave, "Leave");
  uiWin = Fetch<UIWin>(win, "Win");
  uiLose = Fetch<UILose>(lose, "Lose");
  add(0.1f);
  uiSettings = Fetch<UISettings>(settings, "Settings");
  uiTransition = Fetch<UITransition>(transition, "Transition");
  add(0.1f);
  co_await engine::NextPhysicsStep{};
  add(0.3f);
  co_await engine::NextPhysicsStep{};

  if (AudioManager* audio = AudioManager::Instance()) {
    engine::Routine sounds = audio->Preload();
    co_await sounds;
  }
  // The ride's sounds load beside the rest of the boot, within its waits: the
  // boot keeps its length, and a seeded run its course.
  if (RideSound* ride = RideSound::Instance()) ride->StartRoutine(ride->Preload());
  if (GameManager* gm = GameManager::Instance()) {
    engine::Routine boot = gm->Preload();
    co_await boot;
  }
  // The order matters here. Settings copies its stored values from GameManager, so it follows
  // gm->Preload(), and the pause switches copy the settings switches, so they come last.
  if (uiSettings) uiSettings->Init();
  if (uiGameplay) uiGameplay->InitPause();
  add(0.1f);
  co_await engine::Seconds{1};

  if (uiLoading) uiLoading->StartRoutine(uiLoading->_FadeAnimation());
  UIState(UISTATE::MENU, 0.4f);
  // Matches the delay given to UIState above, so that the music starts and booted_ turns true
  // around the time the menu comes up.
  co_await engine::Seconds{0.4f};
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayBGM(BGM::BGM);
  booted_ = true;
}

void UIManager::UIState(UISTATE state, float duration) {
  if (GameManager* gm = GameManager::Instance(); gm && gm->environment) gm->environment->SetActive(true);
  // The blocker stays up until Switch lowers it. Update also ignores the back key meanwhile, so a
  // second press cannot request another change during the delay.
  Show(raycast, true);
  engine::Ref<UIManager> self(this);
  // The callback checks its reference first, so a manager destroyed during the delay drops the
  // switch.
  Chronos::WaitOnRealtimeSecond([self, state] { if (self) self->Switch(state); }, duration);
}

// Besides the screen and its component, a state needs a way out. MENU and WIN need their button
// and LOSE needs either of its two. LEAVE and SETTINGS need none, because the back key calls
// Cancel or Accept. INGAME and SHOP pass unchecked.
bool UIManager::Usable(UISTATE state) const {
  switch (state) {
    case UISTATE::MENU: return mainMenu && uiMenu && uiMenu->play;
    case UISTATE::LEAVE: return leave && uiLeave;
    case UISTATE::SETTINGS: return settings && uiSettings;
    case UISTATE::COUNTDOWN: return static_cast<bool>(countdown);
    case UISTATE::WIN: return win && uiWin && uiWin->cont;
    case UISTATE::LOSE: return lose && uiLose && (uiLose->cont || uiLose->retry);
    default: return true;
  }
}

bool UIManager::SkipMissingScreen(UISTATE state) {
  // A screen whose template could not be loaded (already reported by the loader), or
  // one without its way on, is skipped so that the game goes on: no state may leave
  // the player stuck. A manager without a UI root loaded no screens and has none to miss.
  if (!canvas || Usable(state)) return false;
  // One bit per state, its enum value being the shift: LOSE is 5, so its bit is 32. A state that
  // keeps being skipped is logged once, but its fallback still runs each time.
  const auto bit = 1u << static_cast<unsigned>(state);
  const bool firstTime = !(skipsReported_ & bit);
  skipsReported_ |= bit;
  // What is wrong was said where it was found (the loader's line, the missing screen
  // component) unless it is an empty field of a screen that was never shown: say that here.
  auto report = [&](const char* screen, const char* instead, const engine::Component* owner = nullptr,
                    const char* type = "", const char* field = "") {
    if (!firstTime) return;
    // An owner is passed only for states that require a button. If it is not null, the screen and
    // component exist, so the empty field is the cause; otherwise the general line is logged.
    if (owner)
      ReportEmptyField(*owner, type, field, (std::string("the screen cannot be left; ") + instead).c_str());
    else
      engine::Log::Error(std::string("No usable ") + screen + " screen; " + instead);
  };
  switch (state) {
    case UISTATE::MENU:
      report("MainMenu", "going straight to the countdown", uiMenu.Get(), "UIMenu", "play");
      UIState(UISTATE::COUNTDOWN, 0);
      return true;
    case UISTATE::LEAVE: report("Leave", "staying on the menu"); return true;
    case UISTATE::SETTINGS: report("Settings", "staying on the menu"); return true;
    case UISTATE::COUNTDOWN:
      report("Countdown", "the race starts at once");
      // Hides the same screens as the COUNTDOWN case in Switch, which does not run for a skipped
      // state.
      Show(mainMenu, false);
      Show(lose, false);
      UICountdown::BeginRace();
      return true;
    case UISTATE::WIN:
      report("Win", "going back to the menu", uiWin.Get(), "UIWin", "cont");
      Show(gameplay, false);
      StartTransition(0, true);
      return true;
    case UISTATE::LOSE:
      report("Lose", "going back to the menu", uiLose.Get(), "UILose", "cont and retry");
      Show(gameplay, false);
      StartTransition(0, true);
      return true;
    default: return false;
  }
}

void UIManager::Switch(UISTATE state) {
  // A skipped state returns before currState is set, so the back key keeps acting for the previous
  // state, such as the menu when Leave is missing.
  if (SkipMissingScreen(state)) {
    Show(raycast, false);
    return;
  }
  switch (state) {
    case UISTATE::MENU:
      // Runs before the menu is shown, so the level and name are already refreshed when it
      // appears.
      if (uiMenu) uiMenu->EnableUI();
      if (uiGameplay) uiGameplay->ClosePause();  // Home leaves it open under the wipe
      Show(loadingScreen, false);
      Show(leave, false);
      Show(mainMenu, true);
      Show(gameplay, false);
      Show(shop, false);
      Show(settings, false);
      Show(win, false);
      Show(lose, false);
      break;
    // Like the settings, this dialog opens over the menu, so nothing is hidden; the MENU case
    // closes both on the way back.
    case UISTATE::LEAVE: Show(leave, true); break;
    case UISTATE::INGAME:
      if (uiGameplay) uiGameplay->EnableUI();
      AdsManager::SetTimeScale(1);
      Show(countdown, false);
      Show(gameplay, true);
      break;
    case UISTATE::SETTINGS: Show(settings, true); break;
    case UISTATE::WIN:
      if (uiWin) uiWin->EnableUI();
      AdsManager::SetTimeScale(1);
      Show(gameplay, false);
      Show(win, true);
      Show(lose, false);
      break;
    case UISTATE::LOSE:
      Show(lose, true);
      if (uiLose) uiLose->EnableUI();
      AdsManager::SetTimeScale(1);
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

void UIManager::Update() {
  if (!engine::Input::GetKeyDown(engine::Key::Back)) return;
  // A raised blocker means that a change is pending, so the key is dropped, not queued.
  if (raycast && raycast->ActiveInHierarchy()) return;
  switch (currState) {
    case UISTATE::MENU:
      engine::Vibration::Vibrate(25);
      UIState(UISTATE::LEAVE, 0);
      break;
    case UISTATE::LEAVE:
      if (uiLeave) uiLeave->Cancel();
      break;
    case UISTATE::SETTINGS:
      if (uiSettings) uiSettings->Accept();
      break;
    default: break;
  }
}

// Note that the component takes the two arguments in the opposite order. Without it the delay is
// dropped and loadStage is inverted for LoadLevel: a result screen's true becomes false, and the
// pause dialog's false becomes true.
void UIManager::StartTransition(float delay, bool loadStage) {
  Show(transition, true);
  if (uiTransition)
    uiTransition->StartTransition(loadStage, delay);
  else
    StartRoutine(_ReloadWithoutWipe(!loadStage, UISTATE::MENU));
}

void UIManager::StartTransition(bool retry) {
  Show(transition, true);
  if (uiTransition)
    uiTransition->StartTransition(retry);
  else
    StartRoutine(_ReloadWithoutWipe(true, UISTATE::COUNTDOWN));
}

engine::Routine UIManager::_ReloadWithoutWipe(bool next, UISTATE then) {
  if (GameManager* gm = GameManager::Instance()) {
    // The load is awaited before the next state is requested, so the menu or countdown is not
    // asked for while the level is still loading.
    engine::Routine load = gm->LoadLevel(next);
    co_await load;
  }
  UIState(then, 0);
}

void UIManager::RaycastTarget(bool act) { Show(raycast, act); }

void UIManager::SetActiveTutorial(bool act) {
  if (act) Show(tutorial, true);
}
