#include "engine/scene/SceneObject.h"

#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene) {
  auto t = std::make_unique<Transform>();
  t->object_ = this;
  t->awoken_ = t->started_ = true;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  components_.push_back(std::move(component));
  ++componentsVersion_;
  scene_->OnComponentAdded(c);
  if (activeInHierarchy_ && !destroying_) scene_->Activate(c);
  return c;
}

void SceneObject::SetLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  transform_->TellWatchers();
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* parent = transform_->Parent();
  RefreshActive(parent ? parent->GetObject().ActiveInHierarchy() : true);
}

void SceneObject::RefreshActive(bool parentShown) {
  const bool shown = parentShown && activeSelf_;
  if (shown == activeInHierarchy_) return;
  activeInHierarchy_ = shown;
  // Hooks may add components or children; index loops and a child copy keep this safe.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (activeInHierarchy_ != shown) return;  // a hook flipped us back
    if (shown)
      scene_->Activate(c);
    else
      scene_->Deactivate(c);
  }
  // The children as they are now, on a stack shared by the recursion (indices, not
  // iterators: deeper levels grow it), so showing a screen allocates nothing once warm.
  std::vector<Transform*>& pending = scene_->refreshStack_;
  const size_t base = pending.size();
  const auto& children = transform_->Children();
  pending.insert(pending.end(), children.begin(), children.end());
  const size_t end = pending.size();
  for (size_t i = base; i < end; ++i) pending[i]->GetObject().RefreshActive(activeInHierarchy_);
  pending.resize(base);
}

}  // namespace engine
