#pragma once
// The win screen, shown after a won race: Continue plays the next level from the main menu.

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class UIWin : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Button> cont;
  engine::Ref<engine::Text> position;
  engine::Ref<engine::Text> score;
  engine::Ref<engine::Text> bestScore;
  std::vector<engine::Ref<engine::Text>> playersName;
  std::vector<engine::Ref<engine::Text>> playersKill;  // each on its own row marker (its parent)
  engine::Ref<engine::RectTransform> newBest;  // "NEW BEST", shown when the race raised the best score

  void Start() override;
  /// Fills the screen from the race just scored; the state switch calls it.
  void EnableUI();
  void UpdatePosition(int position);
  void Continue();
};
