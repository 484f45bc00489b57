#pragma once
// The tween engine: values that glide to an end value over a duration, updated
// in the frame loop's animation phase (after Update, before LateUpdate) by
// scaled time, or by real time for tweens set to SetUpdate(true).
//
// A tween may have a target (a component: a transform, an image, ...). Kill()
// finds tweens by target, and a tween whose target is destroyed ends quietly:
// no value is written and no callback runs. Start values are read on a tween's
// first update, so a value set right after making the tween is where it starts.
// A tween made inside a callback starts advancing on the next frame.
// Main thread only.
//
// Other modules add tweens of their own values on top of To(target, ...), for
// example a rect transform's anchored x or a slider's value.

#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/Service.h"
#include "engine/math/Math.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/tween/Tween.h"

namespace engine {

class Component;
class Engine;
class Transform;

class Tweens final : public Service {
 public:
  Tweens();
  ~Tweens() override;

  /// The running engine's tween engine (installed on first use if missing).
  static Tweens& Instance();

  /// A float through a getter and a setter, with no target.
  static Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  /// A float of `target` (killed with it, found by Kill(&target)).
  static Tween To(Component& target, std::function<float()> get, std::function<void(float)> set, float end,
                  float duration);
  /// A vector of `target`.
  static Tween To(Component& target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
                  float duration);

  /// Local scale.
  static Tween ScaleTo(Transform& t, Vec3 end, float duration);
  /// World position.
  static Tween MoveTo(Transform& t, Vec3 end, float duration);
  /// Local position.
  static Tween LocalMoveTo(Transform& t, Vec3 end, float duration);
  /// Local x only; y and z stay free for others to move.
  static Tween MoveXTo(Transform& t, float end, float duration);
  /// Opacity of an image, a text, a material...; its target is the implementing component.
  static Tween AlphaTo(AlphaTarget& a, float end, float duration);
  /// Shakes the local scale by up to `punch` and springs back to where it started.
  /// `vibrato`: oscillations over the whole punch; `elasticity` in [0, 1]: how far
  /// it swings past the start on the way back (0: never below the start).
  static Tween PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

  /// Stops every tween of `target`; returns how many. With `complete` they jump
  /// to their end values and run their callbacks.
  static int Kill(const void* target, bool complete = false);
  /// Stops every tween.
  static int KillAll(bool complete = false);
  /// Running tweens (of `target`, when given).
  static int Count(const void* target = nullptr);

  void OnAnimate() override;

 private:
  Tween Add(std::shared_ptr<TweenState> state);
  int KillWhere(const void* target, bool any, bool complete);

  std::vector<std::shared_ptr<TweenState>> tweens_;
  bool updating_ = false;
};

/// Adds the tween engine to `engine` (once).
Tweens& InstallTweens(Engine& engine);

}  // namespace engine
