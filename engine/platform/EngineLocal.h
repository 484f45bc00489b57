#pragma once
// State that belongs to the running engine rather than to the process: the
// caches, registries and warn-once sets of engine modules. EngineLocal<T>() is
// one T per Engine, made on first use and destroyed with that engine once its
// scene and services are gone, so a second engine in one process starts out as
// the first did. With no engine running, a stand-in store serves (tools, code
// run before the engine); it is emptied whenever an engine starts. Main thread only.
// It stands below every module, so that any of them may keep state here; the
// engine object (engine/loop) defines Current() and Standalone().

#include <memory>
#include <typeindex>
#include <vector>

namespace engine {

class EngineLocals {
 public:
  EngineLocals() = default;
  ~EngineLocals() { Clear(); }
  EngineLocals(const EngineLocals&) = delete;
  EngineLocals& operator=(const EngineLocals&) = delete;

  /// The running engine's store, or the stand-in when no engine runs.
  static EngineLocals& Current();
  /// The store used while no engine runs.
  static EngineLocals& Standalone();

  /// This store's T, default-constructed on first use.
  template <class T>
  T& Get() {
    for (const Entry& e : entries_)
      if (e.type == typeid(T)) return *static_cast<T*>(e.value.get());
    auto value = std::make_shared<T>();  // may itself use other locals: made before it is listed
    T& ref = *value;
    entries_.push_back({typeid(T), std::move(value)});
    return ref;
  }
  /// Destroys every value, the newest first (a value may use older ones as it goes).
  void Clear() {
    while (!entries_.empty()) {
      std::shared_ptr<void> last = std::move(entries_.back().value);
      entries_.pop_back();
      last.reset();
    }
  }

 private:
  struct Entry {
    std::type_index type;
    std::shared_ptr<void> value;
  };
  std::vector<Entry> entries_;
};

/// The running engine's T (see EngineLocals).
template <class T>
T& EngineLocal() {
  return EngineLocals::Current().Get<T>();
}

}  // namespace engine
