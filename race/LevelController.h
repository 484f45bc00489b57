#pragma once
// On a level template's root: finds the racers and track pieces, colours the
// slide for the level, ranks the player and the bots on race events, and keeps
// their floating rank labels from piling up.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "race/RankLabels.h"

namespace engine {
class MeshRenderer;
}
class EnemyMovement;
class FinishLine;
class PlayerMovement;
class Slide;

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
