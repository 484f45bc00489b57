/*
 * Gathers the racers, finish line and slides below the level's root, then ranks racers by
 * comparing their z. Init fills the lists that both ranking methods walk, so it has to run first.
 * Each ranking starts at 8 and drops by one for each racer counted as behind: Position does this
 * for the player and publishes the result, PositionEnemy does it for the bots and rewrites their
 * labels.
 */
#include "race/LevelController.h"

#include "core/GameManager.h"
#include "engine/render/MeshRenderer.h"
#include "race/EnemyMovement.h"
#include "race/FinishLine.h"
#include "race/PlayerMovement.h"
#include "race/RaceEvents.h"
#include "race/RankText.h"
#include "race/Slide.h"

void LevelController::Init() {
  engine::SceneObject& root = GetObject();
  player = root.GetComponentInChildren<PlayerMovement>(true);
  // Cleared first, so a repeated Init does not count a bot twice.
  enemies.clear();
  for (EnemyMovement* e : root.GetComponentsInChildren<EnemyMovement>(true)) enemies.emplace_back(e);
  finishLine = root.GetComponentInChildren<FinishLine>(true);
  slides.clear();
  for (Slide* s : root.GetComponentsInChildren<Slide>(true)) slides.emplace_back(s);

  GameManager* gm = GameManager::Instance();
  slideRender.assign(slides.size(), nullptr);
  for (size_t i = 0; i < slides.size(); ++i) {
    auto* renderer = slides[i]->GetComponent<engine::MeshRenderer>();
    slideRender[i] = renderer;
    if (renderer && gm && !gm->slideMat.empty()) {
      const long long count = static_cast<long long>(gm->slideMat.size());
      // 64-bit, so no stored level overflows; levels below 1 still pick a material.
      const long long index = ((static_cast<long long>(gm->Level()) - 1) % count + count) % count;
      // With three materials, level 4 gives index 0 and level 0 gives index 2.
      renderer->SetMaterial(gm->slideMat[static_cast<size_t>(index)]);
    }
  }
  // These calls reach PositionEnemy through the game manager's levelController, so the manager
  // must already hold this controller.
  for (auto& e : enemies)
    if (e) e->Position();
}

int LevelController::Position() {
  int n = 8;
  const float playerZ = player ? player->GetTransform().Position().z : 0.0f;
  for (auto& e : enemies) {
    if (!e) continue;
    // A fallen bot counts as behind wherever it lies, while a finished one stays ahead even if the
    // player's z passes it. Two fallen and three passed bots give 8 - 5 = 3.
    if (e->isDie)
      --n;
    else if (playerZ >= e->GetTransform().Position().z && !e->isFinish)
      --n;
  }
  const int rank = n <= 1 ? 1 : n;
  if (const RaceEvents& events = RaceEvents::Get(); events.rankChanged) events.rankChanged(rank);
  if (GameManager* gm = GameManager::Instance()) gm->SetPosition(rank);
  return rank;
}

void LevelController::PositionEnemy() {
  const float playerZ = player ? player->GetTransform().Position().z : 0.0f;
  for (auto& i : enemies) {
    if (!i) continue;
    const float zi = i->GetTransform().Position().z;
    int n = 8;
    for (auto& j : enemies) {
      if (!j) continue;
      if (j->isDie)
        --n;
      else if (zi > j->GetTransform().Position().z)
        --n;
    }
    if (zi > playerZ) --n;
    i->rank = n <= 1 ? 1 : n;
  }
  // Every label follows the new ranks, not only the label of the bot that asked:
  // a pass or a knock-off moves the racers behind it up too.
  for (auto& i : enemies)
    if (i && i->position) i->position->SetText(RankText(i->rank));
}

void LevelController::LateUpdate() { labels_.Update(*this); }
