#pragma once
// A built-in player for --autoplay: a scripted finger fed through the engine's
// input state like a real one. On the screens it taps the buttons a player
// would (Play, Continue, Retry after a loss) where they are drawn. In a race it
// holds on the ground to build speed, lets go while rising off a ramp (so the
// throw counts as flying), dives on the way down, and steers at the nearest
// living bot ahead. The other strategies race with simpler fingers, so the
// balance bench can tell how much each skill is worth.

#include <optional>
#include <vector>
#include <string_view>

#include "engine/loop/Engine.h"
#include "engine/scene/Ref.h"

namespace engine {
class BoxCollider;
class Button;
}
class LevelController;
class PlayerMovement;

class Autopilot final : public engine::InputSource {
 public:
  /// How the finger races; the screens are tapped the same way by all of them.
  enum class Strategy {
    AUTOPILOT,  // hold, lift while rising, dive on the way down, steer at bots
    NEVER,      // never touches the screen during a race
    HOLD,       // presses at the start and holds still to the end
    ZIGZAG,     // holds and sweeps the finger from side to side
  };
  /// The strategy named on the command line ("autopilot", "never", "hold", "zigzag"), or none.
  static std::optional<Strategy> ParseStrategy(std::string_view name);

  explicit Autopilot(Strategy strategy = Strategy::AUTOPILOT) : strategy_(strategy) {}
  void Pump(engine::InputState& input, uint64_t frame) override;
  /// True once taps on a button changed nothing (Play with no level to race) and the
  /// player asked the game to quit: the run failed.
  bool GaveUp() const { return gaveUp_; }

 private:
  /// Whether the race under the finger is halted behind the pause dialog.
  static bool RacePaused();
  /// The button a player would press on the screen now up (Resume over a paused race), or nullptr.
  engine::Button* ButtonToPress() const;
  void PressButtons(engine::InputState& input);
  void Race(engine::InputState& input);
  void HoldStill(engine::InputState& input);
  void ZigZag(engine::InputState& input);
  void Lift(engine::InputState& input);
  /// In the air: whether diving from this frame on comes down in the middle of
  /// the boost ahead or further (dive now), or short of it (ride the throw on).
  bool DiveNow(LevelController& level, const PlayerMovement& player);
  /// Puts the finger down, or moves it to `x` when it is down already.
  void Touch(engine::InputState& input, float x);

  Strategy strategy_;

  float fingerX_ = -1;
  bool down_ = false;
  bool tapping_ = false;
  engine::Vec2 tapAt_{0};
  int lastState_ = -1;
  double stateSince_ = 0;
  engine::Ref<engine::Button> lookingAt_;  // the button the look is on
  int idleTaps_ = 0;                       // taps on it since it came up
  bool gaveUp_ = false;
  uint64_t raceFrames_ = 0;
  engine::Ref<LevelController> boostsOf_;
  std::vector<engine::Ref<engine::BoxCollider>> boosts_;  // the level's boosts, by z
  engine::Ref<engine::BoxCollider> aimedAt_;
  float aimError_ = 0;  // metres past the boost's middle this throw aims at
};
