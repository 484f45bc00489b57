/*
 * Stores each transform's pose in parent space and derives the world matrix, rotation and scale
 * from it on demand. Local setters write a field and call Invalidate, which marks the whole
 * subtree dirty, stamps new versions and tells the watchers; world setters first convert their
 * input through the parent. World reads all pass through LocalToWorld, which pulls fresh values up
 * the parent chain and caches them. Sibling order lives in the parent's children_ or, for a root,
 * in the scene's roots_, and SetParent moves a transform between those lists.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/platform/Assert.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Shared by all transforms, so no two invalidations get the same stamp. The first stamp is 1,
// which leaves 0 for a transform that was never invalidated.
uint64_t g_versionCounter = 0;
}

Transform::~Transform() {
  for (TransformWatcher* w = watchers_; w;) {
    TransformWatcher* next = w->nextWatcher_;
    w->watched_ = nullptr;
    w->nextWatcher_ = nullptr;
    w = next;
  }
}

void Transform::AddWatcher(TransformWatcher& watcher) {
  FLUME_ASSERT(!watcher.watched_, "a watcher watches one transform at a time");
  watcher.watched_ = this;
  // Pushed at the head, so the newest watcher is told first. The list holds bare pointers: a
  // watcher must be removed before it is destroyed, unless the transform went first.
  watcher.nextWatcher_ = watchers_;
  watchers_ = &watcher;
}

void Transform::RemoveWatcher(TransformWatcher& watcher) {
  if (watcher.watched_ != this) return;
  // Walks the links rather than the watchers, so unlinking the head and unlinking a later entry
  // are the same assignment.
  for (TransformWatcher** w = &watchers_; *w; w = &(*w)->nextWatcher_)
    if (*w == &watcher) {
      *w = watcher.nextWatcher_;
      break;
    }
  watcher.watched_ = nullptr;
  watcher.nextWatcher_ = nullptr;
}

void Transform::TellWatchers() const {
  for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_) w->OnObjectChanged();
}

void Transform::TellReparented() const {
  for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_) w->OnReparented();
  for (const Transform* c : children_) c->TellReparented();
}

void Transform::Invalidate() {
  dirty_ = true;
  version_ = ++g_versionCounter;
  if (watchers_) TellWatchers();
  // Descends even into children that are already dirty, because their versions must change too. It
  // also keeps the rule LocalToWorld relies on: below a dirty transform everything is dirty.
  for (Transform* c : children_) c->Invalidate();
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  Invalidate();
}

void Transform::SetLocalRotation(const Quat& q) {
  // Kept at unit length because InverseTransformPoint uses the conjugate as the inverse, which
  // holds only for unit quaternions.
  localRotation_ = glm::normalize(q);
  Invalidate();
}

void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  Invalidate();
}

const Mat4& Transform::LocalToWorld() const {
  if (dirty_) {
    // translate * rotate * scale, written out: the rotation's columns scaled, the position last.
    Mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = glm::vec4(localPosition_, 1);
    if (parent_) {
      world_ = parent_->LocalToWorld() * local;
      // Normalized again at each level so that rounding errors do not build up down a deep
      // hierarchy.
      worldRotation_ = glm::normalize(parent_->Rotation() * localRotation_);
      worldScale_ = parent_->LossyScale() * localScale_;
    } else {
      world_ = local;
      worldRotation_ = localRotation_;
      worldScale_ = localScale_;
    }
    dirty_ = false;
  }
  return world_;
}

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

Quat Transform::Rotation() const {
  LocalToWorld();
  return worldRotation_;
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  // The inverse of translate * rotate * scale, without a general 4x4 inverse:
  // this runs for every world-space set on a child, many times a frame.
  const Mat4& m = LocalToWorld();
  // Undoes the steps in reverse order: position, rotation, scale. With the origin at x = 10, no
  // rotation and scale 2, world x = 14 gives 4, then 2. An axis with zero scale yields 0 instead
  // of dividing by it.
  const Vec3 d = p - Vec3(m[3]);
  const Vec3 local = glm::conjugate(worldRotation_) * d;
  const Vec3 s = LossyScale();
  return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

Vec3 Transform::LossyScale() const {
  LocalToWorld();
  return worldScale_;
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Invalidate();
}

void Transform::SetRotation(const Quat& q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
  Invalidate();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
  Invalidate();
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 dir = target - Position();
  // Almost on top of the target there is no usable direction, so the rotation stays as it is.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir, worldUp));
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  // Starts at this transform, so it counts as its own child; SetParent relies on that to refuse
  // parenting a transform to itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* c : children_)
    if (c->GetObject().name == name) return c;
  return nullptr;
}

std::vector<Transform*>& Transform::SiblingList() const {
  return parent_ ? parent_->children_ : GetObject().GetScene().roots_;
}

size_t Transform::SiblingIndex() const {
  const auto& list = SiblingList();
  return static_cast<size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  auto& list = SiblingList();
  // The index counts positions after removal: moving A to 1 in A, B, C leaves B, C and then gives
  // B, A, C. Larger indices are clamped to the end.
  std::erase(list, this);
  index = std::min(index, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    Log::Error("Cannot parent \"" + GetObject().name + "\" under its own descendant \"" +
               parent->GetObject().name + "\"");
    return;
  }
  // The world pose must be read before parent_ changes, since a dirty transform would otherwise be
  // computed under the new parent.
  const Vec3 worldPos = Position();
  const Quat worldRot = Rotation();
  const Vec3 worldScale = LossyScale();

  // SiblingList follows parent_, so the removal has to come before the assignment and the
  // insertion after it.
  std::erase(SiblingList(), this);
  parent_ = parent;
  SiblingList().push_back(this);

  if (keepWorldPose) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * worldRot : worldRot);
    const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1);
    // World scale 2 under a parent of scale 4 becomes local 0.5; a zero parent axis gives 0.
    localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0);
  }
  Invalidate();
  TellReparented();
  GetObject().RefreshActive(parent_ ? parent_->GetObject().ActiveInHierarchy() : true);
}

}  // namespace engine
