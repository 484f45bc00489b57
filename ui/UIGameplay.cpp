/*
 * Keeps the race HUD current in two ways: Update polls progress, speed and height each frame while
 * gameplay is on, whereas rank and kills are written when the race hooks call in. EnableUI clears
 * what the previous race left behind. The pause dialog's active flag is the only record of whether
 * it is open, so opening and closing both go through it.
 */
#include "ui/UIGameplay.h"

#include <algorithm>
#include <cmath>

#include "core/AdsManager.h"
#include "core/GameManager.h"
#include "engine/platform/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "race/LevelController.h"
#include "race/PlayerMovement.h"
#include "race/RankText.h"
#include "ui/UIManager.h"
#include "ui/UIPause.h"

void UIGameplay::Update() {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->IsGameplay()) return;
  const engine::InputState& input = engine::Input::State();
  if (input.KeyPressed(engine::Key::Back) || input.FocusLost()) {
    if (!PauseOpen()) OpenPause();
  }
  if (progress) progress->SetValue(gm->Progression());
  if (gm->levelController && gm->levelController->player) {
    const PlayerMovement& p = *gm->levelController->player;
    // Maps the speed range to 0..1: with bounds 10 and 30, a speed of 25 gives 0.75.
    if (altitude) altitude->SetValue((p.speed - p.minSpeed) / (p.maxSpeed - p.minSpeed));
  }
  if (engine::Transform* player = gm->Player(); player && altitudeMeter) {
    // Whole metres, rounded down and never negative: 12.9 shows 12m and -0.4 shows 0m.
    const int metres = std::max(0, static_cast<int>(std::floor(player->Position().y)));
    altitudeMeter->SetText(std::to_string(metres) + "m");
  }
}

void UIGameplay::EnableUI() {
  GameManager* gm = GameManager::Instance();
  ClosePause();
  if (progress) progress->SetValue(0);
  if (altitude) altitude->SetValue(0);
  if (position) position->SetText("8TH");
  HidePop();
  if (gm && level) level->SetText(std::to_string(gm->Level()));
  UpdateKill();
  // The player's true place at once: left at 8th, the player would share it with the last bot.
  if (gm && gm->IsGameplay() && gm->levelController) gm->levelController->Position();
}

void UIGameplay::UpdatePosition(int rank) {
  const std::string text = RankText(rank);
  if (position) position->SetText(text);
  GameManager* gm = GameManager::Instance();
  if (gm && gm->levelController && gm->levelController->player && gm->levelController->player->position)
    gm->levelController->player->position->SetText(text);
}

void UIGameplay::UpdateKill() {
  GameManager* gm = GameManager::Instance();
  if (gm && killCount) killCount->SetText(std::to_string(gm->TempKill()));  // beside the knock-off icon
}

void UIGameplay::HidePop() {
  if (!killPop) return;
  // PopKill starts tweens on three targets: the text fades, the rectangle rises and the transform
  // punches its scale. All three must be killed, or an old fade could hide the next pop.
  engine::Tweens::Kill(static_cast<engine::Component*>(killPop.Get()));
  if (auto* rt = killPop->GetComponent<engine::RectTransform>()) {
    engine::Tweens::Kill(static_cast<engine::Component*>(rt));
    engine::Tweens::Kill(static_cast<engine::Component*>(&rt->GetTransform()));
    if (popHomeKnown_) rt->anchoredPosition = popHome_;
    rt->GetTransform().SetLocalScale(engine::Vec3(1));
  }
  killPop->GetObject().SetActive(false);
}

void UIGameplay::PopKill() {
  if (!killPop) return;
  auto* rt = killPop->GetComponent<engine::RectTransform>();
  if (!rt) return;
  // Taken once, before the first rise. Reading it again in the middle of a pop would make each new
  // pop start higher than the last.
  if (!popHomeKnown_) {
    popHome_ = rt->anchoredPosition;
    popHomeKnown_ = true;
  }
  // Rewinds position and scale first, so the new tweens start from the template's place.
  HidePop();
  killPop->SetText("+" + std::to_string(GameManager::kKillScore));
  killPop->SetAlpha(1);
  killPop->GetObject().SetActive(true);
  engine::Tweens::PunchScale(rt->GetTransform(), engine::Vec3(0.45f), 0.3f, 4, 0.4f);
  engine::Ref<engine::RectTransform> r(rt);
  // Rises 60 units above home over 0.9 seconds. The lambdas hold Refs and test them, as the label
  // may be gone by the time they run.
  engine::Tweens::To(
      *rt, [r] { return r ? r->anchoredPosition.y : 0.0f; }, [r](float y) { if (r) r->anchoredPosition.y = y; },
      popHome_.y + 60, kPopSeconds);
  engine::Ref<engine::Text> pop = killPop;
  engine::Tweens::AlphaTo(*killPop, 0, kPopSeconds).SetEase(engine::Ease::InQuad).OnComplete([pop] {
    if (pop) pop->GetObject().SetActive(false);
  });
}

void UIGameplay::InitPause() {
  if (!pause) pause = GetComponentInChildren<UIPause>(true);
  if (!pause) return;
  // Starts closed, because an active dialog counts as open and OpenPause would then refuse.
  pause->GetObject().SetActive(false);
  pause->Init();
  engine::Ref<UIGameplay> self(this);
  // Each call adds another listener, so this is meant to run once per HUD.
  if (pauseButton) pauseButton->onClick.AddListener([self] { if (self) self->OpenPause(); });
}

bool UIGameplay::PauseOpen() const { return pause && pause->GetObject().ActiveSelf(); }

void UIGameplay::ClosePause() {
  if (!PauseOpen()) return;
  pause->EnableUI();  // stops an interrupted countdown and clears its label
  pause->GetObject().SetActive(false);
}

void UIGameplay::OpenPause() {
  GameManager* gm = GameManager::Instance();
  UIManager* ui = UIManager::Instance();
  // Besides a running race, the HUD must be the current screen, and a dialog already open is not
  // set up again.
  if (!pause || PauseOpen() || !gm || !gm->IsGameplay() || !ui || ui->currState != UISTATE::INGAME) return;
  pause->EnableUI();
  pause->GetObject().SetActive(true);
  // Freezes the race through the time scale; ClosePause does not set it back itself, so whoever
  // leaves the pause has to.
  AdsManager::SetTimeScale(0);
}
