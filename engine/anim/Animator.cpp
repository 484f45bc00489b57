/*
 * Plays keyframed states on an object and its descendants. Play picks a state, resolves each
 * track's path once, poses the object and enrols the animator with the engine's AnimatorSystem. In
 * the animation phase that service calls Advance, which moves the clock and samples the bound
 * tracks again. Both state_ and the bindings point into the states list, so they hold only while
 * that list is left alone.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/tween/AlphaTarget.h"

namespace engine {

namespace {

// Every shown, enabled animator, advanced once per frame in the animation phase.
class AnimatorSystem final : public Service {
 public:
  void Add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
  }
  void Remove(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    // Erasing here would shift the entries OnAnimate is indexing through, so the slot is only
    // emptied, then swept after the loop.
    if (updating_) {
      it->Reset();
    } else {
      animators_.erase(it);
    }
  }
  void OnAnimate() override {
    const float scaled = Time::DeltaTime();
    const float real = Time::UnscaledDeltaTime();
    updating_ = true;
    // An index survives an append to the list during the loop, where an iterator could dangle.
    // Stopped animators stay listed and are skipped.
    for (size_t i = 0; i < animators_.size(); ++i)
      if (Animator* a = animators_[i].Get(); a && a->IsActiveAndEnabled() && a->IsPlaying())
        a->Advance(a->unscaledTime ? real : scaled);
    updating_ = false;
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
  }

 private:
  std::vector<Ref<Animator>> animators_;
  bool updating_ = false;
};

AnimatorSystem* System() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (auto* s = e->GetService<AnimatorSystem>()) return s;
  return e->AddService(std::make_unique<AnimatorSystem>());
}

// Descends one name per step: "Body/Head" finds Body, then Head from there. Empty and "." parts
// stay put, so an empty path gives the root; a failed step gives null.
Transform* FindPath(Transform& root, std::string_view path) {
  Transform* t = &root;
  while (t && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty() && part != ".") t = t->Find(part);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return t;
}

}  // namespace

void InstallAnimation(Engine& engine) {
  if (!engine.GetService<AnimatorSystem>()) engine.AddService(std::make_unique<AnimatorSystem>());
}

bool Animator::HasState(std::string_view name) const {
  return std::any_of(states.begin(), states.end(), [&](const AnimState& s) { return s.name == name; });
}

void Animator::Play(std::string_view name) {
  auto it = std::find_if(states.begin(), states.end(), [&](const AnimState& s) { return s.name == name; });
  if (it == states.end()) {
    Log::Warning("Animator on \"" + GetObject().name + "\" has no state \"" + std::string(name) + "\"");
    return;
  }
  // Sample and Length need time order. The stable sort keeps keys with equal times as written,
  // which decides the values on either side of a jump.
  for (auto& track : it->tracks)
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
  current_ = it->name;
  state_ = &*it;
  time_ = 0;
  playing_ = true;
  Bind(*it);
  ApplyPose();
  if (auto* s = System()) s->Add(this);
}

void Animator::Stop() { playing_ = false; }

void Animator::Bind(const AnimState& state) {
  bindings_.clear();
  std::string missing;
  for (const auto& track : state.tracks) {
    Binding b;
    b.track = &track;
    Transform* t = FindPath(GetTransform(), track.path);
    if (t && track.property == AnimProperty::Alpha) {
      // A component that fades its subtree replaces an earlier plain one and ends the search.
      for (const auto& c : t->GetObject().Components())
        if (auto* a = dynamic_cast<AlphaTarget*>(c.get()); a && (!b.alpha || a->FadesSubtree())) {
          b.alpha = a;
          // The alpha pointer is raw, so ApplyPose tests this reference to its component before
          // using it.
          b.alphaOwner = c.get();
          if (a->FadesSubtree()) break;
        }
      if (!b.alpha) t = nullptr;
    }
    if (!t) {
      missing += (missing.empty() ? "\"" : ", \"") + track.path + "\"";
      continue;
    }
    b.transform = t;
    bindings_.push_back(std::move(b));
  }
  if (!missing.empty())
    Log::Warning("Animator on \"" + GetObject().name + "\", state \"" + state.name +
                 "\": no object (or nothing with an alpha) at " + missing + "; those tracks are skipped");
}

// With a length of 0.8, a step of 0.3 from 0.7 reaches 1.0: a loop carries on at 0.2, a one-shot
// stops at 0.8. A negative step counts as zero. Without a length the time stays at zero and a
// one-shot ends on this call.
void Animator::Advance(float dt) {
  if (!playing_ || !state_) return;
  const float length = state_->Length();
  time_ += std::max(0.0f, dt);
  if (length <= 0) {
    time_ = 0;
    if (!state_->loop) playing_ = false;
  } else if (time_ >= length) {
    if (state_->loop) {
      time_ = std::fmod(time_, length);
    } else {
      time_ = length;
      playing_ = false;
    }
  }
  ApplyPose();
}

void Animator::ApplyPose() {
  for (const Binding& b : bindings_) {
    Transform* t = b.transform.Get();
    if (!t) continue;
    const Vec3 v = b.track->Sample(time_);
    switch (b.track->property) {
      case AnimProperty::Position: t->SetLocalPosition(v); break;
      case AnimProperty::Rotation: t->SetLocalEulerAngles(v); break;
      case AnimProperty::Scale: t->SetLocalScale(v); break;
      case AnimProperty::Alpha:
        if (b.alphaOwner) b.alpha->SetAlpha(v.x);
        break;
    }
  }
}

void Animator::OnEnable() {
  if (auto* s = System()) s->Add(this);
  if (!defaultState.empty()) Play(defaultState);
}

// Looks the service up directly, since System() would add one if it were missing.
void Animator::OnDisable() {
  if (Engine* e = Engine::Current())
    if (auto* s = e->GetService<AnimatorSystem>()) s->Remove(this);
}

void RegisterAnimationComponents() {
  ComponentRegistry::Instance()
      .Register<Animator>("Animator")
      .Field("states", &Animator::states)
      .Field("defaultState", &Animator::defaultState)
      .Field("unscaledTime", &Animator::unscaledTime);
}

}  // namespace engine
