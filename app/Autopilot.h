#pragma once
// A built-in player for --autoplay: a scripted finger fed through the engine's
// input state like a real one. It holds on the ground to build speed, lets go
// while rising off a ramp (so the throw counts as flying), dives on the way
// down, and steers at the nearest living bot ahead.

#include "engine/loop/Engine.h"

class Autopilot final : public engine::InputSource {
 public:
  void Pump(engine::InputState& input, uint64_t frame) override;

 private:
  float fingerX_ = 270;
  bool down_ = false;
};
