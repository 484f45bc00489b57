#pragma once
// A handle to one running tween, for setting it up right after it was made
// (ease, clock, snapping, completion) and for asking whether it still runs.
// Safe to keep and use after the tween has ended: it then does nothing.
//
//   Tweens::ScaleTo(t, Vec3(1.1f), 0.25f).SetEase(Ease::OutBack).OnComplete([] { ... });

#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace engine {

struct TweenState;

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

  /// Easing of the progress (default Ease::OutQuad; punches default to Linear).
  Tween& SetEase(Ease ease);
  /// true: advances by real time, also while the time scale is 0.
  Tween& SetUpdate(bool realTime);
  /// true: every written value is rounded to a whole number.
  Tween& SetSnapping(bool snapping = true);
  /// Runs once when the tween reaches its end (or is killed with complete = true);
  /// never when it is killed without completing or its target is destroyed.
  Tween& OnComplete(std::function<void()> onComplete);

  /// Still running: neither finished nor killed.
  bool IsActive() const;
  /// Stops it; with `complete` it first jumps to its end value and runs its callback.
  void Kill(bool complete = false);
  /// Seconds it has advanced so far.
  float Elapsed() const;

 private:
  std::shared_ptr<TweenState> state_;
};

}  // namespace engine
