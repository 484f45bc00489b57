#pragma once
// Non-owning references that know when their target is gone.
//
// Every scene object and component holds a slot in one process-wide table of
// generations (its Liveness); a Ref<T> keeps the target's pointer, slot and
// generation. Destroying the target moves the slot's generation on, so the Ref
// tests false and Get() returns nullptr: a reference held across frames (or
// across a co_await) never dangles. Slots are reused once their object is gone;
// the generation tells a new tenant from the old one. No allocation per object,
// nothing shared per copy. Objects, their Liveness and Refs are main-thread only.
// A Ref<T> member needs only a declaration of T: a header that holds one names the
// type, and the code that sets or follows the reference includes T's header.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

/// A slot and the generation it had when it was taken.
struct LiveId {
  uint32_t index = 0;
  uint32_t generation = 0;  // never 0 for a slot in use
};

/// The table of slots. Process-wide, because a Ref may outlive the engine
/// whose scene held its target; it only ever grows to the most objects alive at once.
class LiveSlots {
 public:
  static LiveId Take() {
    if (free_.empty()) {
      generations_.push_back(1);
      return {static_cast<uint32_t>(generations_.size() - 1), 1};
    }
    const uint32_t index = free_.back();
    free_.pop_back();
    return {index, generations_[index]};
  }
  /// Moves the generation on: every Ref to `id` now tests false.
  static void Expire(LiveId id) {
    if (generations_[id.index] == id.generation) generations_[id.index] = NextGeneration(id.generation);
  }
  static void Give(LiveId id) {
    Expire(id);
    free_.push_back(id.index);
  }
  static bool Alive(LiveId id) { return id.generation != 0 && generations_[id.index] == id.generation; }

 private:
  static uint32_t NextGeneration(uint32_t g) { return g == UINT32_MAX ? 1 : g + 1; }
  // Constant-initialised, so destroyed only after every object made at run time.
  static inline std::vector<uint32_t> generations_;
  static inline std::vector<uint32_t> free_;
};

/// Owned by each referenceable object; killing or destroying the object expires it.
class Liveness {
 public:
  Liveness() : id_(LiveSlots::Take()) {}
  ~Liveness() { LiveSlots::Give(id_); }
  Liveness(const Liveness&) = delete;
  Liveness& operator=(const Liveness&) = delete;

  void Kill() { LiveSlots::Expire(id_); }
  bool Alive() const { return LiveSlots::Alive(id_); }
  LiveId Id() const { return id_; }

 private:
  LiveId id_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  void Reset(T* target = nullptr) {
    if (target && target->life().Alive()) {
      target_ = target;
      id_ = target->life().Id();
    } else {
      target_ = nullptr;
      id_ = {};
    }
  }

  /// The target, or nullptr once it has been destroyed.
  T* Get() const { return target_ && LiveSlots::Alive(id_) ? target_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* target_ = nullptr;
  LiveId id_;
};

}  // namespace engine
