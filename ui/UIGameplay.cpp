#include "ui/UIGameplay.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/loop/Time.h"
#include "engine/platform/Input.h"
#include "race/LevelController.h"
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
    if (altitude) altitude->SetValue((p.speed - p.minSpeed) / (p.maxSpeed - p.minSpeed));
  }
  if (engine::Transform* player = gm->Player(); player && altitudeMeter) {
    const int metres = std::max(0, static_cast<int>(std::floor(player->Position().y)));
    altitudeMeter->SetText(std::to_string(metres) + "m");
  }
}

void UIGameplay::EnableUI() {
  GameManager* gm = GameManager::Instance();
  if (progress) progress->SetValue(0);
  if (altitude) altitude->SetValue(0);
  if (position) position->SetText("8TH");
  if (gm && level) level->SetText(std::to_string(gm->Level()));
  UpdateKill();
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
  if (gm && killCount) killCount->SetText("X" + std::to_string(gm->TempKill()));
}

void UIGameplay::InitPause() {
  if (!pause) pause = GetComponentInChildren<UIPause>(true);
  if (!pause) return;
  pause->GetObject().SetActive(false);
  pause->Init();
  engine::Ref<UIGameplay> self(this);
  if (pauseButton) pauseButton->onClick.AddListener([self] { if (self) self->OpenPause(); });
}

bool UIGameplay::PauseOpen() const { return pause && pause->GetObject().ActiveSelf(); }

void UIGameplay::OpenPause() {
  GameManager* gm = GameManager::Instance();
  UIManager* ui = UIManager::Instance();
  if (!pause || PauseOpen() || !gm || !gm->IsGameplay() || !ui || ui->currState != UISTATE::INGAME) return;
  pause->EnableUI();
  pause->GetObject().SetActive(true);
  engine::Time::SetTimeScale(0);
}
