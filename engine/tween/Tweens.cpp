/*
 * Runs tweens as shared TweenState records that read and write their values through stored
 * functions. The factory functions wrap a getter and setter into a state, and Add puts it in the
 * list and returns a handle sharing it. OnAnimate reads the start value, advances the time, writes
 * the eased value and finishes those that are due. Ending a tween only sets its done flag; entries
 * are swept from the list at the end of an update, or by a kill made outside one.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"

namespace engine {

// One tween: values travel as Vec4 so floats, vectors and punches share one path.
struct TweenState {
  // Used only as an identity to compare against, never dereferenced.
  const void* target = nullptr;
  LiveId watch;
  bool watched = false;
  std::function<Vec4()> get;
  std::function<void(const Vec4&)> set;
  // For a punch, to holds the swing's amplitude rather than an end value.
  Vec4 from{0}, to{0};
  bool punch = false;
  int vibrato = 10;
  float elasticity = 1;
  double duration = 0, elapsed = 0;
  Ease ease = Ease::OutQuad;
  bool realTime = false, snapping = false, started = false, done = false;
  std::function<void()> onComplete;

  bool TargetGone() const { return watched && !LiveSlots::Alive(watch); }
};

namespace {

// Damped swing: out towards the punch first, decaying to rest at the end.
float PunchShape(float t, int vibrato, float elasticity) {
  // Each unit of vibrato is half a sine cycle, so 10 means five swings out and five back. At t =
  // 0.05 the sine is at its first peak and the result is 1 * 0.95.
  const float cycles = std::max(1, vibrato) * 0.5f;
  float swing = std::sin(kTwoPi * cycles * t);
  // Only the backward half is scaled, so elasticity 0 leaves the outward swings alone and flattens
  // the rest to 0.
  if (swing < 0) swing *= std::clamp(elasticity, 0.0f, 1.0f);
  return swing * (1 - t);
}

void Apply(TweenState& s, float t) {
  Vec4 v;
  if (s.punch) {
    // At the end the stored value is used directly, free of rounding from the formula. A punch
    // ends at its start value.
    v = t >= 1 ? s.from : s.from + s.to * PunchShape(Evaluate(s.ease, t), s.vibrato, s.elasticity);
  } else {
    v = t >= 1 ? s.to : s.from + (s.to - s.from) * Evaluate(s.ease, t);
  }
  if (s.snapping) v = glm::round(v);
  s.set(v);
}

void Begin(TweenState& s) {
  // The start value is captured once, on the first update or when the tween is completed early.
  if (s.started) return;
  s.started = true;
  s.from = s.get();
}

void Finish(TweenState& s) {
  // A tween completed before its first update has no start value yet, and a punch needs one to
  // return to.
  Begin(s);
  Apply(s, 1);
  // Set before the callback runs, so a kill issued from inside it skips this tween instead of
  // finishing it again.
  s.done = true;
  if (s.onComplete) {
    // Moved out first, so that whatever the callback captured is released once it has run, even if
    // a handle keeps the state alive.
    auto callback = std::move(s.onComplete);
    s.onComplete = nullptr;
    callback();
  }
}

std::shared_ptr<TweenState> MakeState(const void* target, const Liveness* life, float duration) {
  auto s = std::make_shared<TweenState>();
  s->target = target;
  if (life) {
    s->watch = life->Id();
    s->watched = true;
  }
  // Negative, infinite and NaN durations all become 0, which finishes the tween on its first
  // update.
  s->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  return s;
}

std::shared_ptr<TweenState> FloatState(const void* target, const Liveness* life, std::function<float()> get,
                                       std::function<void(float)> set, float end, float duration) {
  auto s = MakeState(target, life, duration);
  s->get = [get = std::move(get)] { return Vec4(get(), 0, 0, 0); };
  s->set = [set = std::move(set)](const Vec4& v) { set(v.x); };
  s->to = Vec4(end, 0, 0, 0);
  return s;
}

std::shared_ptr<TweenState> VectorState(Component& target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                                        Vec3 end, float duration) {
  auto s = MakeState(&target, &target.life(), duration);
  s->get = [get = std::move(get)] { return Vec4(get(), 0); };
  s->set = [set = std::move(set)](const Vec4& v) { set(Vec3(v)); };
  s->to = Vec4(end, 0);
  return s;
}
}  // namespace

// --- Tween handle ---

Tween& Tween::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}
Tween& Tween::SetUpdate(bool realTime) {
  if (state_) state_->realTime = realTime;
  return *this;
}
Tween& Tween::SetSnapping(bool snapping) {
  if (state_) state_->snapping = snapping;
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> onComplete) {
  // Ignored once the tween is done, since nothing would call the callback any more.
  if (state_ && !state_->done) state_->onComplete = std::move(onComplete);
  return *this;
}
bool Tween::IsActive() const { return state_ && !state_->done && !state_->TargetGone(); }
void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  if (complete) {
    Finish(*state_);
  } else {
    // The entry stays in the list, marked done, until the next sweep.
    state_->done = true;
  }
}
float Tween::Elapsed() const { return state_ ? static_cast<float>(state_->elapsed) : 0.0f; }

// --- the engine ---

Tweens::Tweens() = default;
Tweens::~Tweens() = default;

Tweens& Tweens::Instance() {
  if (Engine* e = Engine::Current()) {
    if (auto* t = e->GetService<Tweens>()) return *t;
    return InstallTweens(*e);
  }
  return EngineLocal<Tweens>();  // no engine: tweens are kept (until one starts) but never advance
}

Tweens& InstallTweens(Engine& engine) {
  if (auto* t = engine.GetService<Tweens>()) return *t;
  return *engine.AddService(std::make_unique<Tweens>());
}

Tween Tweens::Add(std::shared_ptr<TweenState> state) {
  // The list and the handle share ownership, so a handle can still be queried after the sweep
  // drops the entry.
  tweens_.push_back(state);
  return Tween(std::move(state));
}

Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  return Instance().Add(FloatState(nullptr, nullptr, std::move(get), std::move(set), end, duration));
}

Tween Tweens::To(Component& target, std::function<float()> get, std::function<void(float)> set, float end,
                 float duration) {
  return Instance().Add(FloatState(&target, &target.life(), std::move(get), std::move(set), end, duration));
}

Tween Tweens::To(Component& target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
                 float duration) {
  return Instance().Add(VectorState(target, std::move(get), std::move(set), end, duration));
}

Tween Tweens::ScaleTo(Transform& t, Vec3 end, float duration) {
  return To(
      t, [&t] { return t.LocalScale(); }, [&t](Vec3 v) { t.SetLocalScale(v); }, end, duration);
}

Tween Tweens::MoveTo(Transform& t, Vec3 end, float duration) {
  return To(
      t, [&t] { return t.Position(); }, [&t](Vec3 v) { t.SetPosition(v); }, end, duration);
}

Tween Tweens::LocalMoveTo(Transform& t, Vec3 end, float duration) {
  return To(
      t, [&t] { return t.LocalPosition(); }, [&t](Vec3 v) { t.SetLocalPosition(v); }, end, duration);
}

Tween Tweens::MoveXTo(Transform& t, float end, float duration) {
  return To(
      t, [&t] { return t.LocalPosition().x; },
      [&t](float x) {
        // The position is read again at each write, which keeps y and z as others have set them
        // since.
        Vec3 p = t.LocalPosition();
        p.x = x;
        t.SetLocalPosition(p);
      },
      end, duration);
}

Tween Tweens::AlphaTo(AlphaTarget& a, float end, float duration) {
  auto get = [&a] { return a.GetAlpha(); };
  auto set = [&a](float v) { a.SetAlpha(v); };
  // As a component the target gets a lifetime check, and Kill has to be given the component's
  // address, which can differ from that of its AlphaTarget base. Otherwise nothing watches the
  // object, so it must outlive the tween or have it killed first.
  if (auto* c = dynamic_cast<Component*>(&a)) return To(*c, get, set, end, duration);
  return Instance().Add(FloatState(&a, nullptr, get, set, end, duration));
}

Tween Tweens::PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
  auto s = VectorState(
      t, [&t] { return t.LocalScale(); }, [&t](Vec3 v) { t.SetLocalScale(v); }, punch, duration);
  s->punch = true;
  s->ease = Ease::Linear;
  s->vibrato = vibrato;
  s->elasticity = elasticity;
  return Instance().Add(std::move(s));
}

int Tweens::KillWhere(const void* target, bool any, bool complete) {
  int killed = 0;
  const size_t n = tweens_.size();  // tweens made by completion callbacks survive
  for (size_t i = 0; i < n; ++i) {
    TweenState& s = *tweens_[i];
    if (s.done || (!any && s.target != target)) continue;
    ++killed;
    // A tween whose target is gone is still counted, but writes no value and runs no callback.
    if (complete && !s.TargetGone()) {
      Finish(s);
    } else {
      s.done = true;
    }
  }
  // During an update OnAnimate is walking the list by index, so removal is left to its own sweep.
  if (!updating_) std::erase_if(tweens_, [](const auto& s) { return s->done; });
  return killed;
}

int Tweens::Kill(const void* target, bool complete) {
  // Tweens made without a target store null as well, so a null argument would match all of them.
  if (!target) return 0;
  return Instance().KillWhere(target, false, complete);
}

int Tweens::KillAll(bool complete) { return Instance().KillWhere(nullptr, true, complete); }

int Tweens::Count(const void* target) {
  int n = 0;
  for (const auto& s : Instance().tweens_)
    if (!s->done && !s->TargetGone() && (!target || s->target == target)) ++n;
  return n;
}

void Tweens::OnAnimate() {
  const double scaled = Time::DeltaTime();
  const double real = Time::UnscaledDeltaTime();
  updating_ = true;
  // Fixed before the loop, so tweens added by callbacks wait for the next frame.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    // Refers to the state on the heap, not to the list slot, so it stays valid when a callback's
    // new tween makes the vector grow.
    TweenState& s = *tweens_[i];
    if (s.done) continue;
    if (s.TargetGone()) {
      s.done = true;
      continue;
    }
    Begin(s);
    s.elapsed += s.realTime ? real : scaled;
    // The tolerance absorbs summed rounding: ten steps of 0.1 add up to slightly less than 1 but
    // still finish. It also catches zero durations before the division below.
    if (s.elapsed >= s.duration - 1e-6) {
      Finish(s);
    } else {
      Apply(s, static_cast<float>(s.elapsed / s.duration));
    }
  }
  updating_ = false;
  std::erase_if(tweens_, [](const auto& s) { return s->done; });
}

}  // namespace engine
