#pragma once
// Owns every running routine and resumes them at the frame loop's points.
// Engine-internal: game code starts and stops routines through Component.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

class Component;

struct RoutineState {
  Routine::Handle root;        // the top-level coroutine frame, owned here
  Component* owner = nullptr;  // stopped with this component's object
  bool finished = false;       // ended normally, or stopped
  bool executing = false;      // inside resume(): its frame is destroyed when it suspends
  std::weak_ptr<RoutineState> self;
};

class RoutineScheduler {
 public:
  enum class Wait : uint8_t { Frame, PhysicsStep, Scaled, Real };

  RoutineScheduler();
  ~RoutineScheduler();

  /// Starts `routine` for `owner`, running its first step now.
  RoutineHandle Start(Routine routine, Component* owner);
  void Stop(const RoutineHandle& handle);
  /// Stops every routine started for `owner`.
  void StopAllOf(const Component* owner);
  void StopAll();

  /// Resume points, called by the frame loop.
  void ResumePhysicsWaiters();
  void ResumeFrameWaiters(double scaledTime, double realTime);

  void Register(Routine::Handle leaf, Wait kind, float seconds);
  size_t RunningCount() const { return running_.size(); }

  /// The scheduler of the running engine (set by Engine).
  static RoutineScheduler* Current();

  // Clock readings used to turn a wait into a due time.
  double scaledNow = 0;
  double realNow = 0;

 private:
  struct Waiter {
    std::coroutine_handle<> leaf;
    std::weak_ptr<RoutineState> state;
    double due = 0;
    uint64_t pass = 0;  // resume pass during which the wait began
  };
  void Finish(RoutineState& s);
  void Compact();
  void ResumeAll(std::vector<Waiter>& batch);

  std::vector<std::shared_ptr<RoutineState>> running_;
  std::vector<Waiter> frameWaiters_, physicsWaiters_, scaledWaiters_, realWaiters_;
  std::vector<Waiter> batch_;
  bool dirty_ = false;
  uint64_t pass_ = 0;
};

}  // namespace engine
