#pragma once
// On a level template's root: finds the racers and track pieces, colours the
// slide for the level, ranks the player and the bots on race events, and keeps
// their floating rank labels from piling up.

#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Ref.h"
#include "race/EnemyMovement.h"
#include "race/FinishLine.h"
#include "race/PlayerMovement.h"
#include "race/RankLabels.h"
#include "race/Slide.h"

class LevelController : public engine::Component {
 public:
  engine::Ref<PlayerMovement> player;
  std::vector<engine::Ref<EnemyMovement>> enemies;
  engine::Ref<FinishLine> finishLine;
  std::vector<engine::Ref<Slide>> slides;
  std::vector<engine::Ref<engine::MeshRenderer>> slideRender;

  /// Set-up, called by the game manager once it holds this controller.
  void Init();
  /// The player's rank (1..8), published to the HUD and the game manager.
  int Position();
  /// Recomputes every bot's rank and writes it on every bot's label.
  void PositionEnemy();

  /// Keeps the racers' rank labels readable (see RankLabels).
  void LateUpdate() override;

 private:
  RankLabels labels_;
};
