#pragma once
// Position, rotation and scale in a parent hierarchy. Every scene object has one.
// World values are cached and recomputed lazily; Version() changes whenever the
// world pose changes (by this transform or an ancestor), which is how physics
// and rendering notice a transform moved by code.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Transform;

/// Kept beside a scene object by a system that mirrors it (the physics proxies):
/// told at once, on the main thread, when the object's world pose changes (by its
/// own transform or an ancestor's) or its layer does. The call only marks the
/// watcher dirty; it must not touch the scene.
class TransformWatcher {
 public:
  virtual void OnObjectChanged() = 0;
  /// The transform or an ancestor got a new parent (told after OnObjectChanged).
  virtual void OnReparented() {}
  /// The transform watched, or nullptr (not watching, or the transform is gone).
  Transform* Watched() const { return watched_; }

 protected:
  ~TransformWatcher() = default;

 private:
  friend class Transform;
  Transform* watched_ = nullptr;
  TransformWatcher* nextWatcher_ = nullptr;
};

class Transform final : public Component {
 public:
  ~Transform() override;

  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  Vec3 LocalEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }
  void SetLocalScale(const Vec3& s);

  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
  Vec3 LossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
  /// World position and rotation in one change.
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  /// Points +z at `target` with +y as near `worldUp` as possible.
  void LookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  Vec3 TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
  /// World point to local; assumes no shear (which this hierarchy never makes).
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }

  Transform* Parent() const { return parent_; }
  /// Reparents; with `keepWorldPose` the world pose stays, otherwise the local one.
  void SetParent(Transform* parent, bool keepWorldPose = true);
  size_t ChildCount() const { return children_.size(); }
  Transform* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  const std::vector<Transform*>& Children() const { return children_; }
  /// The first direct child with this name, or nullptr.
  Transform* Find(std::string_view name) const;
  bool IsChildOf(const Transform* ancestor) const;
  Transform* Root();

  size_t SiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(SIZE_MAX); }

  uint64_t Version() const { return version_; }

  /// Starts telling `watcher` of changes; a watcher watches one transform at a time.
  void AddWatcher(TransformWatcher& watcher);
  void RemoveWatcher(TransformWatcher& watcher);

 private:
  friend class SceneObject;
  friend class Scene;
  void Invalidate();
  void TellWatchers() const;
  void TellReparented() const;
  std::vector<Transform*>& SiblingList() const;

  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Mat4 world_{1};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1};  // the scales down from the root, multiplied in that order
  mutable bool dirty_ = true;
  uint64_t version_ = 0;
  TransformWatcher* watchers_ = nullptr;
};

}  // namespace engine
