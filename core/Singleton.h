#pragma once
// One process-wide instance per manager type, found in the scene or created on
// first use, reached as T::Instance(). Once any component of type T has been
// destroyed (the game only does that at exit), Instance() returns nullptr so
// late calls during shutdown create nothing. A creation hook of T may itself
// ask for T::Instance(): it gets the component being created. Every engine
// starts with no instance and not quitting (the reset registers itself with
// the engine's start, so a process may run one engine after another).

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/loop/EngineStart.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    static_cast<void>(forgottenAtEngineStart_);  // registers the reset
    if (applicationIsQuitting) return nullptr;
    // Found before and still alive: managers are asked for many times a frame,
    // and like the quit flag above the instance changes only on the main thread.
    if (T* found = _instance.Get()) return found;
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!_instance) {
      engine::Scene& scene = engine::Scene::Active();
      _instance.Reset(scene.FindObjectOfType<T>());
      const size_t count = scene.FindObjectsOfType<T>().size();
      if (count >= 2) {
        scene.KeepAcrossScenes(&_instance->GetObject());
      } else if (!_instance) {
        engine::SceneObject* holder = scene.CreateObject("(singleton) " + TypeNameOf());
        _instance.Reset(holder->AddComponent<T>());
        scene.KeepAcrossScenes(holder);
      }
    }
    return _instance.Get();
  }

  void OnDestroy() override {
    static_cast<void>(forgottenAtEngineStart_);
    applicationIsQuitting = true;
  }

  /// Forgets the quit state and the cached instance (each engine's start does).
  static void ResetForTests() {
    applicationIsQuitting = false;
    _instance.Reset();
  }

 private:
  static std::string TypeNameOf() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                               std::free);
    std::string full = status == 0 ? name.get() : typeid(T).name();
    const auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
  }

  static inline engine::Ref<T> _instance;
  // Recursive: the creation hook runs inside the lock and may call Instance()
  // again, which then finds the new component in the scene.
  static inline std::recursive_mutex _lock;
  static inline bool applicationIsQuitting = false;
  static inline const bool forgottenAtEngineStart_ = engine::OnEngineStart(&ResetForTests);
};
