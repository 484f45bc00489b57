#pragma once
// A built-in player for --autoplay: a scripted finger fed through the engine's
// input state like a real one. On the screens it taps the buttons a player
// would (Play, Continue, Retry after a loss) where they are drawn. In a race it
// holds on the ground to build speed, lets go while rising off a ramp (so the
// throw counts as flying), dives on the way down, and steers at the nearest
// living bot ahead.

#include "engine/loop/Engine.h"

namespace engine {
class Button;
}

class Autopilot final : public engine::InputSource {
 public:
  void Pump(engine::InputState& input, uint64_t frame) override;

 private:
  /// The button a player would press on the screen now up, or nullptr.
  engine::Button* ButtonToPress() const;
  void PressButtons(engine::InputState& input);
  void Race(engine::InputState& input);
  void Lift(engine::InputState& input);

  float fingerX_ = -1;
  bool down_ = false;
  bool tapping_ = false;
  engine::Vec2 tapAt_{0};
  int lastState_ = -1;
  double stateSince_ = 0;
};
