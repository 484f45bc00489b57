/*
 * Takes components from creation to release by moving them between lists of raw pointers. Adding
 * one files it under the hooks it may have, Activate runs Awake and OnEnable at once and queues
 * Start, and the Run passes then call the per-frame hooks. Destroy marks and queues without
 * freeing; FlushDestroyed runs the farewell hooks, expires the Liveness, sweeps the lists and
 * frees the memory last. Hooks can re-enter much of this, which is why flags are set before the
 * hook they guard and loops that call hooks go by index or over swapped-out lists.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/platform/EngineLocal.h"
#include "engine/platform/Assert.h"
#include "engine/platform/Log.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

Scene& Scene::Active() {
  Scene* scene = ActivePtr();
  FLUME_ASSERT(scene, "The scene was asked for while no engine runs (or after its scene died)");
  return *scene;
}
Scene* Scene::ActivePtr() {
  const EngineParts* e = CurrentEngineParts();
  return e ? e->scene : nullptr;
}

Scene::Scene() : locals_(std::make_unique<EngineLocals>()) {}

Scene::~Scene() {
  // Tear down without running game hooks against a half-dead engine.
  for (auto& o : objects_) {
    // Expiring the lives before the members are freed makes a Ref between scene objects test false
    // during their destructors.
    for (auto& c : o->components_) {
      if (auto* r = RoutineScheduler::Current()) r->StopAllOf(c.get());
      c->life_.Kill();
    }
    o->life_.Kill();
  }
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name))));
  SceneObject* o = objects_.back().get();  // transforms have no hooks: kept out of the dispatch list
  if (parent) {
    o->transform_->parent_ = parent;
    parent->children_.push_back(o->transform_);
    // Under a hidden parent the object starts hidden, so components added to it wait for Activate
    // until it is shown.
    o->activeInHierarchy_ = parent->GetObject().ActiveInHierarchy();
  } else {
    roots_.push_back(o->transform_);
  }
  return o;
}

void Scene::OnComponentAdded(Component* c) {
  components_.push_back(c);
  if (!(c->lacksHooks_ & Component::kLacksFixedUpdate)) fixedUpdates_.push_back(c);
  if (!(c->lacksHooks_ & Component::kLacksUpdate)) updates_.push_back(c);
  if (!(c->lacksHooks_ & Component::kLacksLateUpdate)) lateUpdates_.push_back(c);
}

void Scene::Activate(Component* c) {
  if (c->destroying_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  // Awake runs even on a disabled component; OnEnable needs it enabled, shown and not destroyed by
  // its own Awake.
  if (c->enabled_ && !c->enableCalled_ && c->object_->ActiveInHierarchy() && !c->destroying_) {
    c->enableCalled_ = true;
    c->OnEnable();
    // Switching off and on again before the first Start queues the component twice; the started_
    // test in RunStarts skips the second entry.
    if (!c->started_) pendingStart_.push_back(c);
  }
}

void Scene::Deactivate(Component* c) {
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  // Outside the test above because a component disabled through DispatchEnable keeps its routines,
  // and hiding the object must still stop them.
  if (auto* r = RoutineScheduler::Current()) r->StopAllOf(c);
}

void Scene::DispatchEnable(Component* c, bool enable) {
  if (enable) {
    Activate(c);
  } else if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
}

void Scene::RunStarts() {
  // Starts can enable further components; those start in this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (c->started_ || c->destroying_ || !c->IsActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  // Components that were hidden before their Start stay pending.
  std::erase_if(pendingStart_, [](Component* c) { return c->started_ || c->destroying_ || !c->enableCalled_; });
}

// Runs `hook` on the list's shown, enabled components; those whose type turns
// out to have no such hook (`lacks`) leave the list after the pass.
template <class Hook>
void Scene::ForEachRunning(std::vector<Component*>& list, unsigned char lacks, Hook hook) {
  const size_t n = list.size();  // components added during the pass wait for their Start
  bool dropped = false;
  // A flush inside a hook can shrink the list, so the index is checked against the current size
  // too.
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    Component* c = list[i];
    if (!c || !c->Enabled() || !c->IsActiveAndEnabled()) continue;
    const unsigned flushes = flushes_;
    hook(c);
    if (flushes == flushes_ && (c->lacksHooks_ & lacks)) {  // a flush inside the hook may have freed it
      // Emptied rather than erased, so the entries still to visit keep their indices.
      list[i] = nullptr;
      dropped = true;
    }
  }
  if (dropped) std::erase(list, nullptr);
}

void Scene::RunFixedUpdate() {
  ForEachRunning(fixedUpdates_, Component::kLacksFixedUpdate, [](Component* c) { c->FixedUpdate(); });
}

void Scene::RunUpdate() {
  ForEachRunning(updates_, Component::kLacksUpdate, [](Component* c) { c->Update(); });
}

void Scene::RunLateUpdate() {
  ForEachRunning(lateUpdates_, Component::kLacksLateUpdate, [](Component* c) { c->LateUpdate(); });
}

void Scene::Destroy(SceneObject* object) {
  if (!object || object->destroying_) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree) {
    o->destroying_ = true;
    for (auto& c : o->components_) c->destroying_ = true;
  }
  // Only the top is queued, since DestroyNow walks the subtree itself.
  pendingObjects_.push_back(object);
}

void Scene::Destroy(Component* component) {
  if (!component || component->destroying_) return;
  if (component == component->object_->transform_) {  // a transform goes with its object
    Destroy(component->object_);
    return;
  }
  pendingComponents_.push_back(component);
  component->destroying_ = true;
  ++component->object_->componentsVersion_;  // GetComponent no longer finds it
}

void Scene::KeepAcrossScenes(SceneObject* object) {
  if (!object) return;
  // The flag goes on the topmost ancestor because Clear looks at roots alone, so keeping a child
  // keeps its whole tree.
  SceneObject* root = &object->GetTransform().Root()->GetObject();
  root->keep_ = true;
}

void Scene::Clear() {
  std::vector<Transform*> roots = roots_;
  for (Transform* r : roots)
    if (!r->GetObject().keep_) Destroy(&r->GetObject());
  FlushDestroyed();
}

void Scene::CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
  out.push_back(object);
  for (Transform* child : object->transform_->children_) CollectSubtree(&child->GetObject(), out);
}

bool Scene::FlushDestroyed() {
  if (pendingObjects_.empty() && pendingComponents_.empty()) return false;
  auto* routines = RoutineScheduler::Current();
  // Keeps components destroyed on their own allocated until return, because the sweeps below still
  // read life_ through raw pointers.
  std::vector<std::unique_ptr<Component>> graveyard;
  // Hooks run here may destroy more; loop until nothing is pending.
  while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    std::vector<Component*> comps;
    // Swapped out first, as a hook that destroys something appends to the pending list during this
    // loop.
    comps.swap(pendingComponents_);
    for (Component* c : comps) {
      if (!c->life_.Alive()) continue;
      SceneObject* o = c->object_;
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
      // A component that was never shown never ran Awake, and so gets no OnDestroy either.
      if (c->awoken_) c->OnDestroy();
      if (routines) routines->StopAllOf(c);
      c->life_.Kill();
      auto it = std::find_if(o->components_.begin(), o->components_.end(),
                             [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      if (it != o->components_.end()) {
        graveyard.push_back(std::move(*it));
        o->components_.erase(it);
        ++o->componentsVersion_;
      }
    }
    std::vector<SceneObject*> objs;
    objs.swap(pendingObjects_);
    for (SceneObject* o : objs)
      if (o->life_.Alive()) DestroyNow(o);
  }
  // Drop dead entries while their pointers are still valid, then free.
  auto dead = [](Component* c) { return !c->life_.Alive(); };
  std::erase_if(components_, dead);
  for (auto* list : {&fixedUpdates_, &updates_, &lateUpdates_})
    std::erase_if(*list, [](Component* c) { return !c || !c->life_.Alive(); });
  ++flushes_;
  std::erase_if(pendingStart_, dead);
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& p) { return !p->life_.Alive(); });
  return true;
}

void Scene::DestroyNow(SceneObject* object) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  auto* routines = RoutineScheduler::Current();
  for (SceneObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      // Fetched by index each time because a hook may add components and move the array.
      Component* c = o->components_[i].get();
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
      // SceneObject's constructor marks its transform awoken without running a hook, hence the
      // exclusion.
      if (c->awoken_ && c != o->transform_) c->OnDestroy();
      if (routines) routines->StopAllOf(c);
    }
  // Hooks may have reparented children out of the subtree; collect again before freeing.
  subtree.clear();
  CollectSubtree(object, subtree);
  Transform* t = object->transform_;
  std::erase(t->SiblingList(), t);
  t->parent_ = nullptr;
  for (SceneObject* o : subtree) {
    // Marked again to cover objects and components that hooks brought in after Destroy ran.
    o->destroying_ = true;
    o->life_.Kill();
    for (auto& c : o->components_) {
      c->destroying_ = true;
      c->life_.Kill();
    }
  }
}

}  // namespace engine
