#include "ui/UIGameplay.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "race/LevelController.h"
#include "race/RankText.h"

void UIGameplay::Update() {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->IsGameplay()) return;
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
