#pragma once
// Base of everything that lives on a scene object and gets engine hooks.
//
// Hook order (see Engine::RunFrame): Awake when created (or first shown),
// OnEnable when shown, Start before its first Update, then every frame
// FixedUpdate (per physics step), Update, LateUpdate; OnDisable when hidden,
// OnDestroy when destroyed. Hooks of hidden objects and disabled components
// do not run. Contact and trigger hooks come from the physics step.

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The per-frame hooks' own bodies only note that the type has none of its
  // own: the scene then drops the component from that hook's list for good.
  virtual void FixedUpdate() { lacksHooks_ |= kLacksFixedUpdate; }
  virtual void Update() { lacksHooks_ |= kLacksUpdate; }
  virtual void LateUpdate() { lacksHooks_ |= kLacksLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnTriggerEnter(Collider& other) {}

  SceneObject& GetObject() const { return *object_; }
  Transform& GetTransform() const;

  /// A disabled component keeps its object but gets no per-frame hooks.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and on an object that is shown.
  bool IsActiveAndEnabled() const;  // inline below SceneObject (SceneObject.h)

  /// Starts a stepped routine owned by this component; its first step runs now.
  /// Refused (with a warning) while the object is hidden.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeHidden = false) const;

  /// Notes the per-frame hooks type T has none of, so the scene never lists it for
  /// them (called where a component is made; the base hooks find out otherwise).
  template <class T>
  void NoteHooksOf() {
    using Base = void (Component::*)();
    lacksHooks_ |= (std::is_same_v<decltype(&T::FixedUpdate), Base> ? kLacksFixedUpdate : 0) |
                   (std::is_same_v<decltype(&T::Update), Base> ? kLacksUpdate : 0) |
                   (std::is_same_v<decltype(&T::LateUpdate), Base> ? kLacksLateUpdate : 0);
  }

  Liveness& life() { return life_; }
  const Liveness& life() const { return life_; }
  /// The registered type name (or the C++ name when unregistered).
  std::string TypeName() const;

 private:
  friend class SceneObject;
  friend class Scene;

  enum : unsigned char { kLacksFixedUpdate = 1, kLacksUpdate = 2, kLacksLateUpdate = 4 };

  SceneObject* object_ = nullptr;
  Liveness life_;
  unsigned char lacksHooks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroying_ = false;
};

}  // namespace engine
