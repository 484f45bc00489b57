#pragma once
// Easing curves for tweens: progress t in [0, 1] to eased progress (0 at 0, 1 at 1).
// Back and elastic curves overshoot past 1 on the way.

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,  // the default: quick start, gentle arrival
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  OutElastic,
  OutBounce,
};

/// Eased progress for `t` (clamped to [0, 1]).
float Evaluate(Ease ease, float t);

}  // namespace engine
