#pragma once
// The lose screen, shown after a lost race: Continue goes back to the main menu, Retry replays at once.

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class UILose : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Button> cont;
  engine::Ref<engine::Button> retry;
  engine::Ref<engine::Text> position;
  engine::Ref<engine::Text> score;
  engine::Ref<engine::Text> bestScore;
  std::vector<engine::Ref<engine::Text>> playersName;
  std::vector<engine::Ref<engine::Text>> playersKill;  // each on its own row marker (its parent)
  engine::Ref<engine::RectTransform> newBest;
  engine::Ref<engine::Text> heading;  // the title, chosen by the place: 4th was close, 8th was not

  /// The lose screen's title for a finishing place (4th and below).
  static const char* Title(int place);  // "NEW BEST", shown when the race raised the best score

  void Start() override;
  /// Fills the screen from the race just scored; the state switch calls it.
  void EnableUI();
  void UpdatePosition(int position);
  void Continue();
  /// Replays the level straight from the countdown.
  void Retry();
};
