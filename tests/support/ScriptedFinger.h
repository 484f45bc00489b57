#pragma once
// A finger for tests: press, move and release are fed at the start of the next frame.

#include <optional>

#include "engine/loop/Engine.h"

namespace testsupport {

class ScriptedFinger final : public engine::InputSource {
 public:
  void Press(float x) { pending_ = Action{Kind::Press, x}; }
  void MoveTo(float x) { pending_ = Action{Kind::Move, x}; }
  void Release() { pending_ = Action{Kind::Release, x_}; }

  void Pump(engine::InputState& input, uint64_t) override {
    if (!pending_) return;
    x_ = pending_->x;
    const engine::Vec2 at{x_, 500};
    switch (pending_->kind) {
      case Kind::Press: input.FeedPointerDown(at); break;
      case Kind::Move: input.FeedPointerMove(at); break;
      case Kind::Release: input.FeedPointerUp(at); break;
    }
    pending_.reset();
  }

 private:
  enum class Kind { Press, Move, Release };
  struct Action {
    Kind kind;
    float x;
  };
  std::optional<Action> pending_;
  float x_ = 0;
};

}  // namespace testsupport
