#pragma once
// Stepped routines: C++20 coroutines that wait between steps.
//
//   engine::Routine Blink(Ref<SceneObject> target) {
//     while (target) {
//       target->SetActive(!target->ActiveSelf());
//       co_await engine::Seconds{0.5f};
//     }
//   }
//   handle_ = StartRoutine(Blink(obj));
//
// A routine starts running inside Component::StartRoutine up to its first wait.
// Waits: NextFrame (after the next frame's Update), NextPhysicsStep (after the
// next fixed step's contacts), Seconds (scaled time), RealSeconds (real time),
// or another Routine (nested: runs at once, the caller resumes when it ends).
// A routine never resumes inside the call that began its wait. A routine is
// stopped by its handle, or when its component's object is hidden or destroyed;
// stopping destroys its frame, so locals held across a co_await must be Refs.

#include <coroutine>
#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

class RoutineScheduler;
struct RoutineState;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;           // the top-level routine this frame runs under
    std::coroutine_handle<> continuation;    // the routine awaiting this one, if nested
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine nests it: it starts at once and the caller resumes when it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle caller) noexcept;
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

/// Resume after the next frame's Update phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resume after the next fixed physics step (never while the time scale is 0).
struct NextPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resume once `seconds` of scaled time have passed (frozen at time scale 0).
struct Seconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resume once `seconds` of real time have passed, whatever the time scale.
struct RealSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Identifies a started routine; stays safe to use after the routine has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  /// True while the routine has neither finished nor been stopped.
  bool Running() const;
  explicit operator bool() const { return Running(); }
  const std::weak_ptr<RoutineState>& state() const { return state_; }

 private:
  std::weak_ptr<RoutineState> state_;
};

}  // namespace engine
