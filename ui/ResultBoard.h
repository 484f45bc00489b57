#pragma once
// What the win and the lose screens both show: the leaderboard of names with the
// player's row marked by the kill count, the position, the score and the best.

#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

struct ResultBoard {
  engine::Text* position = nullptr;
  engine::Text* score = nullptr;
  engine::Text* bestScore = nullptr;
  const std::vector<engine::Ref<engine::Text>>* playersName = nullptr;
  const std::vector<engine::Ref<engine::Text>>* playersKill = nullptr;
  /// The "NEW BEST" callout, shown only when this race raised the best score.
  engine::RectTransform* newBest = nullptr;

  /// Fills every label from the race just scored. Rows beyond the bot names
  /// stay as they are, and a position outside the rows marks no row.
  void Fill() const;
  /// The position label: the number and its suffix.
  void UpdatePosition(int position) const;
};
