#pragma once
// Plays named animation states (see AnimationState.h) on an object and its
// descendants. Template:
//   { "type": "Animator", "defaultState": "Idle", "unscaledTime": false,
//     "states": [ { "name": "Win", "loop": true, "tracks": [ ... ] } ] }
//
// Animators advance in the frame loop's animation phase, by scaled time or,
// with `unscaledTime`, by real time (UI screens that must move while the game
// is paused). The default state starts whenever the object is shown. A
// disabled animator holds its pose. Tracks whose path names no object, and
// alpha tracks on objects with nothing that has an alpha, are skipped with one
// warning per state. An alpha track drives its object's CanvasGroup when it
// has one, else the first component with an alpha (an image, a text). After changing `states`, call Play() again before the
// next frame: a playing state refers into the list.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/scene/Component.h"

namespace engine {

class AlphaTarget;
class Engine;

class Animator : public Component {
 public:
  std::vector<AnimState> states;
  std::string defaultState;
  bool unscaledTime = false;

  /// Starts `name` from its beginning (also when it is already playing) and
  /// applies its first pose at once. An unknown name logs a warning and changes nothing.
  void Play(std::string_view name);
  /// Stops advancing; the pose stays.
  void Stop();
  bool HasState(std::string_view name) const;
  /// The state playing (or last played), "" before any.
  const std::string& CurrentState() const { return current_; }
  /// True while a state advances: a looping one until Stop(), a one-shot until its end.
  bool IsPlaying() const { return playing_; }
  /// Seconds into the current state.
  float StateTime() const { return time_; }

  /// Moves the current state on by `dt` seconds and applies its pose (the
  /// animation phase calls this; tools may too).
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Binding {
    const AnimTrack* track = nullptr;
    Ref<Transform> transform;
    Ref<Component> alphaOwner;
    AlphaTarget* alpha = nullptr;
  };
  void Bind(const AnimState& state);
  void ApplyPose();

  std::string current_;
  const AnimState* state_ = nullptr;
  std::vector<Binding> bindings_;
  float time_ = 0;
  bool playing_ = false;
};

/// Adds the animation phase that advances every shown, enabled Animator (once).
void InstallAnimation(Engine& engine);
/// Registers "Animator" with the component registry (idempotent).
void RegisterAnimationComponents();

}  // namespace engine
