/*
 * Fills the game flow's hooks with lambdas that capture nothing and reach the race through the
 * GameManager handed to them or through a singleton. The levelLoaded hook stores the
 * LevelController that leaveLevel, player and finishLine read later.
 */
#include "race/RaceHookup.h"

#include "core/GameFlowHooks.h"
#include "core/GameManager.h"
#include "engine/scene/Scene.h"
#include "race/CameraMovement.h"
#include "race/FinishLine.h"
#include "race/LevelController.h"
#include "race/PlayerMovement.h"
#include "race/ResourceManager.h"

void ConnectRaceToGameFlow() {
  GameFlowHooks& hooks = GameFlowHooks::Get();
  hooks.leaveLevel = [](GameManager& gm) {
    if (gm.camMove) gm.camMove->ResetCamera();
    if (gm.levelController) engine::Scene::Active().Destroy(&gm.levelController->GetObject());
  };
  hooks.levelLoaded = [](GameManager& gm, engine::SceneObject* level) {
    // A null level, or one without a LevelController, clears the reference, so the player and
    // finish-line hooks then answer null.
    gm.levelController = level ? level->GetComponent<LevelController>() : nullptr;
    if (gm.levelController) gm.levelController->Init();
  };
  hooks.player = [](const GameManager& gm) -> engine::Transform* {
    return gm.levelController && gm.levelController->player ? &gm.levelController->player->GetTransform() : nullptr;
  };
  hooks.finishLine = [](const GameManager& gm) -> engine::Transform* {
    return gm.levelController && gm.levelController->finishLine ? &gm.levelController->finishLine->GetTransform() : nullptr;
  };
  hooks.raceScored = [] {
    if (auto* names = ResourceManager::Instance()) names->Shuffle();
  };
}
