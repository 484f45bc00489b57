/*
 * Runs coroutines in steps for the components that own them. Start resumes a routine at once; when
 * it awaits, Register files the suspended innermost frame under its kind of wait, and the frame
 * loop's two resume calls later continue the frames whose turn has come. Nested routines share the
 * outermost one's RoutineState, so stopping or finishing concerns the whole chain. Finish does not
 * destroy a frame marked as executing: it only sets flags, and the code that resumed the frame
 * calls Finish again afterwards.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "engine/platform/EngineLocal.h"
#include "engine/platform/Log.h"

namespace engine {

RoutineScheduler* RoutineScheduler::Current() {
  const EngineParts* e = CurrentEngineParts();
  return e ? e->routines : nullptr;
}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() { StopAll(); }

// A nested routine passes control straight back to its caller. Only the outermost one, which has
// no continuation, marks the shared state finished; the noop handle then returns to whoever called
// resume().
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) return p.continuation;
  if (p.state) p.state->finished = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
  auto& child = handle_.promise();
  // Copied before the child runs, because Register finds the state through the promise of the
  // frame that waits.
  child.state = caller.promise().state;
  child.continuation = caller;
  return handle_;
}

void Routine::promise_type::unhandled_exception() noexcept {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Error(std::string("A routine threw and was stopped: ") + e.what());
  } catch (...) {
    Log::Error("A routine threw and was stopped");
  }
}

bool RoutineHandle::Running() const {
  auto s = state_.lock();
  return s && !s->finished;
}

namespace {
void Await(Routine::Handle h, RoutineScheduler::Wait kind, float seconds) {
  if (auto* s = RoutineScheduler::Current()) s->Register(h, kind, seconds);
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const { Await(h, RoutineScheduler::Wait::Frame, 0); }
void NextPhysicsStep::await_suspend(Routine::Handle h) const {
  Await(h, RoutineScheduler::Wait::PhysicsStep, 0);
}
void Seconds::await_suspend(Routine::Handle h) const { Await(h, RoutineScheduler::Wait::Scaled, seconds); }
void RealSeconds::await_suspend(Routine::Handle h) const { Await(h, RoutineScheduler::Wait::Real, seconds); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto state = std::make_shared<RoutineState>();
  state->root = h;
  state->owner = owner;
  state->self = state;
  // Must precede the first resume: Register ignores a frame whose promise has no state.
  h.promise().state = state.get();
  running_.push_back(state);
  state->executing = true;
  h.resume();
  state->executing = false;
  // True when the routine ended in its first step or was stopped from inside it.
  if (state->finished) Finish(*state);
  return RoutineHandle(state);
}

void RoutineScheduler::Finish(RoutineState& s) {
  s.finished = true;
  dirty_ = true;
  if (s.executing || !s.root) return;  // destroyed once it suspends
  // Emptied before destroy(), so a Finish reached from a destructor inside the frame returns
  // early.
  auto root = std::exchange(s.root, {});
  root.destroy();
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (auto s = handle.state().lock()) Finish(*s);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  for (auto& s : running_)
    if (s->owner == owner && !s->finished) Finish(*s);
}

void RoutineScheduler::StopAll() {
  // Copy: a destroyed frame may hold the last reference to nothing here, but be safe.
  auto all = running_;
  for (auto& s : all)
    if (s->root) {
      s->executing = false;
      Finish(*s);
    }
  running_.clear();
  frameWaiters_.clear();
  physicsWaiters_.clear();
  scaledWaiters_.clear();
  realWaiters_.clear();
}

void RoutineScheduler::Register(Routine::Handle leaf, Wait kind, float seconds) {
  RoutineState* s = leaf.promise().state;
  if (!s) return;
  Waiter w{leaf, s->self, 0, pass_};
  switch (kind) {
    case Wait::Frame: frameWaiters_.push_back(w); break;
    case Wait::PhysicsStep: physicsWaiters_.push_back(w); break;
    case Wait::Scaled:
      // Counts from the last stored clock reading: 10.0 plus 0.5 seconds is due in the first later
      // pass whose time is at least 10.5.
      w.due = scaledNow + seconds;
      scaledWaiters_.push_back(w);
      break;
    case Wait::Real:
      w.due = realNow + seconds;
      realWaiters_.push_back(w);
      break;
  }
}

void RoutineScheduler::ResumeAll(std::vector<Waiter>& batch) {
  for (auto& w : batch) {
    auto s = w.state.lock();
    // A routine stopped while it waited has lost its frame, so its leaf handle must not be
    // touched.
    if (!s || s->finished || !s->root) continue;
    s->executing = true;
    w.leaf.resume();
    s->executing = false;
    if (s->finished && s->root) Finish(*s);
  }
  batch.clear();
}

void RoutineScheduler::ResumePhysicsWaiters() {
  // Routines that wait again land in the emptied member list, not in the batch being walked, and
  // so resume at the next step.
  batch_.swap(physicsWaiters_);
  ResumeAll(batch_);
  Compact();
}

void RoutineScheduler::ResumeFrameWaiters(double scaledTime, double realTime) {
  scaledNow = scaledTime;
  realNow = realTime;
  const uint64_t pass = ++pass_;  // waits begun during this pass resume in a later one
  batch_.swap(frameWaiters_);
  ResumeAll(batch_);

  // Due waiters move to the batch in their order, the rest close up in theirs: a
  // stable partition by hand, since std::stable_partition takes a buffer every call.
  auto takeDue = [this, pass](std::vector<Waiter>& list, double now) {
    batch_.clear();
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      // The pass test holds back a zero-second wait begun in this pass, which is already due and
      // would otherwise run twice in one frame.
      if (list[i].due > now || list[i].pass == pass) {
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
      } else {
        batch_.push_back(std::move(list[i]));
      }
    }
    // Shrink before resuming: resumed routines may append new waits to this same list, and a later
    // resize would cut them off.
    list.resize(kept);
    ResumeAll(batch_);
  };
  takeDue(scaledWaiters_, scaledTime);
  takeDue(realWaiters_, realTime);
  Compact();
}

void RoutineScheduler::Compact() {
  if (!dirty_) return;
  dirty_ = false;
  std::erase_if(running_, [](const std::shared_ptr<RoutineState>& s) { return s->finished && !s->root; });
}

}  // namespace engine
