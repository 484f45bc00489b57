#pragma once
// An engine system that the frame loop calls at its phases (physics, render,
// audio, tweens, UI...). Services run in the order they were added.

namespace engine {

class Engine;

class Service {
 public:
  virtual ~Service() = default;
  /// Phase 1, after platform events filled the input state (UI clicks run here).
  virtual void OnInput() {}
  /// Phase 3, once per fixed step, after the components' FixedUpdate.
  virtual void OnFixedStep(float dt) {}
  /// Phase 5, before LateUpdate: tweens and animation.
  virtual void OnAnimate() {}
  /// Phase 6: draw and present.
  virtual void OnRender() {}
  /// After the frame's deferred destroys.
  virtual void OnEndFrame() {}
};

}  // namespace engine
