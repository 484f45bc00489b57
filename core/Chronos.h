#pragma once
// Delayed actions: run an action after some seconds of scaled or real time.
// The waits run as routines on a hidden runner object created on first use;
// there is no cancel, and destroying the runner drops every pending action.

#include <functional>

#include "engine/loop/EngineStart.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Chronos : public engine::Component {
 public:
  using Action = std::function<void()>;

  static void WaitOnSecond(Action act, float delay);
  static void WaitOnRealtimeSecond(Action act, float delay);
  /// Makes sure the runner exists.
  static void CheckInit();

  engine::Routine _WaitOnSecond(Action act, float delay);
  engine::Routine _WaitOnRealtimeSecond(Action act, float delay);
  void IsInitDone();

  void Awake() override;

  static Chronos* instance() { return instance_.Get(); }
  static void set_instance(Chronos* c) { instance_.Reset(c); }
  static inline bool chronosInit = false;

 private:
  static void ForgetRun() {
    chronosInit = false;
    instance_.Reset();
  }
  static inline engine::Ref<Chronos> instance_;
  static inline const bool forgottenAtEngineStart_ = engine::OnEngineStart(&ForgetRun);
};
