#pragma once
// Non-owning references that know when their target is gone.
//
// Every scene object and component carries a Liveness token; a Ref<T> keeps a
// weak view of it. Once the target is destroyed the Ref tests false and Get()
// returns nullptr, so a reference held across frames (or across a co_await)
// never dangles. Refs are main-thread only.

#include <memory>
#include <type_traits>

namespace engine {

/// Owned by each referenceable object; destroying the object resets it.
class Liveness {
 public:
  Liveness() : token_(std::make_shared<char>(0)) {}
  Liveness(const Liveness&) = delete;
  Liveness& operator=(const Liveness&) = delete;

  void Kill() { token_.reset(); }
  bool Alive() const { return token_ != nullptr; }
  std::weak_ptr<char> Watch() const { return token_; }

 private:
  std::shared_ptr<char> token_;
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
      watch_ = target->life().Watch();
    } else {
      target_ = nullptr;
      watch_.reset();
    }
  }

  /// The target, or nullptr once it has been destroyed.
  T* Get() const { return watch_.expired() ? nullptr : target_; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<char> watch_;
};

}  // namespace engine
