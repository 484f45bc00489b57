#pragma once
// State that belongs to the running engine rather than to the process: the
// caches, registries and warn-once sets of engine modules. EngineLocal<T>() is
// one T per Engine, made on first use and destroyed with that engine once its
// scene and services are gone, so a second engine in one process starts out as
// the first did. With no engine running, a stand-in store serves (tools, code
// run before the engine); it is emptied whenever an engine starts. Main thread
// only, except where a value is made before loading threads start and guards itself.
// It stands below every module, so that any of them may keep state here; the
// engine object (engine/loop) defines Current() and Standalone().

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class Scene;
struct Clocks;
class InputState;
class PrefsStore;
class RoutineScheduler;
class EngineLocals;

/// The parts of the running engine that the static facades (Time, Input, Prefs,
/// Scene::Active, routines, EngineLocal) reach. Filled by Engine.
struct EngineParts {
  Scene* scene = nullptr;
  Clocks* clocks = nullptr;
  InputState* input = nullptr;
  PrefsStore* prefs = nullptr;
  RoutineScheduler* routines = nullptr;
  EngineLocals* locals = nullptr;
  bool devices = false;  // the run reaches real devices (haptics): in a window, not headless or --no-render
};

/// The running engine's parts, or nullptr when no engine runs: the one
/// current-engine pointer every facade reads.
const EngineParts* CurrentEngineParts();

class EngineLocals {
 public:
  EngineLocals() = default;
  ~EngineLocals() { Clear(); }
  EngineLocals(const EngineLocals&) = delete;
  EngineLocals& operator=(const EngineLocals&) = delete;

  /// The running engine's store, or the stand-in when no engine runs.
  static EngineLocals& Current() {
    const EngineParts* parts = CurrentEngineParts();
    return parts ? *parts->locals : Standalone();
  }
  /// The store used while no engine runs.
  static EngineLocals& Standalone();

  /// This store's T, default-constructed on first use. Safe from loading threads
  /// (a value they share guards its own insides).
  template <class T>
  T& Get() {
    const size_t slot = SlotOf<T>();
    if (void* known = bySlot_[slot].load(std::memory_order_acquire)) return *static_cast<T*>(known);
    std::lock_guard lock(making_);
    if (void* known = bySlot_[slot].load(std::memory_order_acquire)) return *static_cast<T*>(known);
    auto value = std::make_shared<T>();  // may itself use other locals: the lock is recursive
    T& ref = *value;
    entries_.push_back({slot, std::move(value)});
    bySlot_[slot].store(&ref, std::memory_order_release);
    return ref;
  }
  /// Destroys every value, the newest first (a value may use older ones as it goes).
  void Clear() {
    std::lock_guard lock(making_);
    while (!entries_.empty()) {
      std::shared_ptr<void> last = std::move(entries_.back().value);
      bySlot_[entries_.back().slot].store(nullptr, std::memory_order_release);
      entries_.pop_back();
      last.reset();
    }
  }

 private:
  static constexpr size_t kSlots = 256;  // kinds of engine state in the whole program, with room to spare
  // A process-wide id per type: slots name types, not engines.
  static size_t NextSlot();
  template <class T>
  static size_t SlotOf() {
    static const size_t slot = NextSlot();
    return slot;
  }
  struct Entry {
    size_t slot;
    std::shared_ptr<void> value;
  };
  std::recursive_mutex making_;
  std::vector<Entry> entries_;                        // creation order, for Clear
  std::array<std::atomic<void*>, kSlots> bySlot_{};  // by type slot, for Get
};

/// The running engine's T (see EngineLocals).
template <class T>
T& EngineLocal() {
  return EngineLocals::Current().Get<T>();
}

}  // namespace engine
