/*
 * Copies the race outcome held by GameManager into whichever labels the screen supplied, skipping
 * null ones. The one-based position becomes a zero-based row, which picks both the name and the
 * kill mark to show.
 */
#include "ui/ResultBoard.h"

#include "core/GameManager.h"
#include "engine/scene/SceneObject.h"
#include "race/RankText.h"
#include "race/ResourceManager.h"

void ResultBoard::Fill() const {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  const int row = gm->Position() - 1;
  const ResourceManager* botNames = ResourceManager::Instance();
  if (playersName) {
    // Bots keep the name of their row index: at position 3 the player takes row 2, names[2] goes
    // unused and row 3 still shows names[3].
    for (size_t i = 0; i < playersName->size(); ++i) {
      engine::Text* label = (*playersName)[i].Get();
      if (!label) continue;
      if (static_cast<int>(i) == row)
        label->SetText(gm->Name());
      else if (botNames && i < botNames->names.size())
        label->SetText(botNames->names[i]);
    }
  }
  // Each label's parent is its marker, so all are hidden first to clear an earlier result.
  if (playersKill) {
    for (const auto& label : *playersKill)
      if (label && label->GetTransform().Parent()) label->GetTransform().Parent()->GetObject().SetActive(false);
    if (row >= 0 && static_cast<size_t>(row) < playersKill->size()) {
      if (engine::Text* mark = (*playersKill)[static_cast<size_t>(row)].Get()) {
        if (engine::Transform* marker = mark->GetTransform().Parent()) marker->GetObject().SetActive(true);
        mark->SetText(std::to_string(gm->TempKill()));  // beside the knock-off icon
      }
    }
  }
  if (score) score->SetText(std::to_string(gm->Score()));
  if (bestScore) bestScore->SetText("BEST: " + std::to_string(gm->BestScore()));
  if (newBest) newBest->GetObject().SetActive(gm->NewBest());
  UpdatePosition(gm->Position());
}

void ResultBoard::UpdatePosition(int place) const {
  if (position) position->SetText(RankText(place));
}
