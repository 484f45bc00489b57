#pragma once
// A named node of the scene: tag, physics layer, shown/hidden state, a
// Transform and a list of components. Created and destroyed through Scene;
// children are destroyed with their parent.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

/// Editor-style flags; HideInHierarchy keeps an object out of scene listings.
enum HideFlags : uint32_t {
  kHideNone = 0,
  kHideInHierarchy = 1,
  kHideInInspector = 2,
  kDontSave = 4,
};

class SceneObject {
 public:
  std::string name;
  std::string tag = "Untagged";  // compared exactly, case-sensitive
  uint32_t hideFlags = kHideNone;
  /// On the root of a template instance: the template's file (set by Template::Instantiate).
  std::string templateFile;

  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Transform& GetTransform() const { return *transform_; }
  /// Physics layer, 0..31; physics picks a change up before its next step.
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  Scene& GetScene() const { return *scene_; }

  bool ActiveSelf() const { return activeSelf_; }
  /// Shown: active itself and every ancestor active.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Shows or hides the object; hooks run at once, routines stop when hidden.
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  /// Marked for destruction; goes at the frame loop's next flush.
  bool IsDestroying() const { return destroying_; }
  bool KeepAcrossScenes() const { return keep_; }

  /// Adds a component; Awake and OnEnable run at once when the object is shown.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->template NoteHooksOf<T>();
    return static_cast<T*>(AddComponent(std::move(component)));
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  /// This object first, then descendants depth-first; hidden ones only on request.
  template <class T> T* GetComponentInChildren(bool includeHidden = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeHidden = false) const;
  template <class T> T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  /// Changes whenever a component is added or goes (what GetComponent finds may differ).
  uint32_t ComponentsVersion() const { return componentsVersion_; }
  Liveness& life() { return life_; }
  const Liveness& life() const { return life_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  SceneObject(Scene& scene, std::string name);
  void RefreshActive(bool parentShown);
  template <class T> void Collect(std::vector<T*>& out, bool includeHidden, bool firstOnly) const;

  Scene* scene_;
  Transform* transform_ = nullptr;
  int layer_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
  Liveness life_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool keep_ = false;
  uint32_t componentsVersion_ = 0;
};

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_)
    if (!c->destroying_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->destroying_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
void SceneObject::Collect(std::vector<T*>& out, bool includeHidden, bool firstOnly) const {
  if (!includeHidden && !activeInHierarchy_) return;
  for (const auto& c : components_)
    if (!c->destroying_)
      if (auto* t = dynamic_cast<T*>(c.get())) {
        out.push_back(t);
        if (firstOnly) return;
      }
  for (Transform* child : transform_->Children()) {
    child->GetObject().Collect(out, includeHidden, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeHidden) const {
  std::vector<T*> out;
  Collect(out, includeHidden, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeHidden) const {
  std::vector<T*> out;
  Collect(out, includeHidden, false);
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->Parent())
    if (auto* c = t->GetObject().template GetComponent<T>()) return c;
  return nullptr;
}

inline bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroying_ && object_ && object_->ActiveInHierarchy();
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeHidden) const {
  return object_->GetComponentInChildren<T>(includeHidden);
}

}  // namespace engine
