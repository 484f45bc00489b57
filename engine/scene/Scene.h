#pragma once
// The scene: owns every scene object, runs the component hooks for the frame
// loop, and performs deferred destruction at the loop's flush points.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"

namespace engine {

class EngineLocals;

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// The scene of the running engine.
  static Scene& Active();
  static Scene* ActivePtr();

  /// A new, shown object at the root or under `parent` (local pose at identity).
  SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// Marks an object (and its subtree) for destruction at the next flush.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  /// Keeps a root object when the scene is cleared.
  void KeepAcrossScenes(SceneObject* object);
  /// Destroys every object not kept across scenes (at once, hooks included).
  void Clear();

  /// The first component of type T on a shown object, in creation order (transforms are not listed).
  template <class T> T* FindObjectOfType(bool includeHidden = false) const;
  template <class T> std::vector<T*> FindObjectsOfType(bool includeHidden = false) const;
  /// Root objects in sibling order, hidden-in-hierarchy ones included.
  const std::vector<Transform*>& Roots() const { return roots_; }
  size_t ObjectCount() const { return objects_.size(); }
  /// What systems keep for this scene (cameras, lights, render proxies, shown
  /// effects): it lives as long as the scene. Reach it through SceneLocal<T>.
  EngineLocals& Locals() { return *locals_; }

  // Frame-loop entry points (Engine::RunFrame).
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  /// Carries out pending destroys; returns true if anything was destroyed.
  bool FlushDestroyed();

  // Lifecycle plumbing used by SceneObject and Component.
  void OnComponentAdded(Component* c);
  void Activate(Component* c);
  void Deactivate(Component* c);
  void DispatchEnable(Component* c, bool enable);

 private:
  friend class Transform;
  friend class SceneObject;
  void DestroyNow(SceneObject* object);
  void CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out);
  template <class Hook>
  void ForEachRunning(std::vector<Component*>& list, unsigned char lacks, Hook hook);

  std::unique_ptr<EngineLocals> locals_;  // before the objects: their components leave its lists as they go
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Transform*> roots_;
  std::vector<Component*> components_;  // creation order; nullptr once destroyed
  // Per-hook lists, in creation order; a component leaves one once its first
  // call shows that its type has no such hook.
  std::vector<Component*> fixedUpdates_;
  std::vector<Component*> updates_;
  std::vector<Component*> lateUpdates_;
  unsigned flushes_ = 0;  // counts FlushDestroyed passes that freed something
  std::vector<Component*> pendingStart_;
  std::vector<SceneObject*> pendingObjects_;
  std::vector<Component*> pendingComponents_;
  std::vector<Transform*> refreshStack_;  // SceneObject::RefreshActive's children still to visit
};

template <class T>
T* Scene::FindObjectOfType(bool includeHidden) const {
  for (Component* c : components_)
    if (c && !c->destroying_ && (includeHidden || c->object_->ActiveInHierarchy()))
      if (auto* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeHidden) const {
  std::vector<T*> out;
  for (Component* c : components_)
    if (c && !c->destroying_ && (includeHidden || c->object_->ActiveInHierarchy()))
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  return out;
}

}  // namespace engine
