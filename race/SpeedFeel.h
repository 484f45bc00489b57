#pragma once
// What makes the race feel fast, drawn only: the view widens a little with the
// player's speed, streaks rush past the lens for a moment after a boost, and
// the camera dips and settles when the racer lands. It runs after the follow
// camera has placed itself, adds to that pose, and never goes below the chase
// view's floor.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

class PlayerMovement;

class SpeedFeel : public engine::Component {
 public:
  static constexpr float kWidenDegrees = 2.5f;    // at top speed
  static constexpr float kBoostWidenDegrees = 1;  // on top, while the streaks show
  static constexpr float kStreakSeconds = 0.9f;
  static constexpr float kSettleSeconds = 0.45f;
  static constexpr float kSettleDip = 0.28f;  // metres, at the deepest
  static constexpr float kChaseFloor = 6.44f;

  void Start() override;
  void LateUpdate() override;

  /// Degrees added to the view's field of view now.
  float Widening() const { return widen_; }
  /// Metres the camera is lowered by the landing settle now.
  float SettleDip() const;
  bool StreaksShown() const { return streak_ > 0; }

 private:
  void Rest();
  void PlaceStreaks(bool shown);

  engine::Ref<PlayerMovement> player_;
  float baseFov_ = 0;  // the view as the game set it, before any widening
  float widen_ = 0;
  float settle_ = 0;  // 1 at the touch-down, down to 0 as the camera settles
  float streak_ = 0;  // seconds of streaks left
  float streakPhase_ = 0;
  float lastSpeed_ = 0;
  bool wasFlying_ = false;
  std::vector<engine::Ref<engine::Transform>> streaks_;
  std::vector<engine::Vec3> streakHomes_;
};
