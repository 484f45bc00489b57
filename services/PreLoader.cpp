#include "services/PreLoader.h"

#include "core/Brevix.h"
#include "engine/audio/Audio.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kKeepActivation = -1;

void WarnMissing(const std::string& path) {
  Brevix::LogWarning("This Path: " + path + " may not be found, therefore return null");
}

// Polls at once, then after every physics step; one more physics step once done.
// Callers keep the routine in a named local before awaiting it: temporaries
// inside a co_await expression are destroyed twice by some compilers.
template <class T>
engine::Routine AwaitRequest(std::shared_ptr<engine::LoadRequest<T>> request, std::shared_ptr<const T>& out) {
  while (!request->IsDone()) co_await engine::NextPhysicsStep{};
  out = request->Result();
  co_await engine::NextPhysicsStep{};
}

}  // namespace

engine::Routine PreLoader::LoadInstance(std::string path, ObjectCallback act, engine::Ref<engine::Transform> parent,
                                        bool hasParent, int activation) {
  std::shared_ptr<const engine::Template> loaded;
  engine::Routine wait = AwaitRequest(engine::Resources::LoadTemplateAsync(path), loaded);
  co_await wait;
  engine::SceneObject* instance = nullptr;
  // A parent destroyed while loading leaves nowhere to put the instance: treat it as the root.
  if (loaded) instance = loaded->Instantiate(engine::Scene::Active(), hasParent ? parent.Get() : nullptr);
  if (!instance) {
    WarnMissing(path);
    if (act) act(nullptr);
    co_return;
  }
  engine::Ref<engine::SceneObject> alive(instance);
  if (act) act(instance);
  if (activation != kKeepActivation && alive) alive->SetActive(activation == 1);
}

engine::Routine PreLoader::Load(std::string path, ObjectCallback act) {
  return LoadInstance(std::move(path), std::move(act), nullptr, false, kKeepActivation);
}

engine::Routine PreLoader::Load(std::string path, ObjectCallback act, engine::Transform* parent) {
  return LoadInstance(std::move(path), std::move(act), parent, true, kKeepActivation);
}

engine::Routine PreLoader::Load(std::string path, ObjectCallback act, bool active) {
  return LoadInstance(std::move(path), std::move(act), nullptr, false, active ? 1 : 0);
}

engine::Routine PreLoader::Load(std::string path, ObjectCallback act, engine::Transform* parent, bool active) {
  return LoadInstance(std::move(path), std::move(act), parent, true, active ? 1 : 0);
}

engine::Routine PreLoader::LoadRaw(std::string path, TemplateCallback act) {
  std::shared_ptr<const engine::Template> loaded;
  engine::Routine wait = AwaitRequest(engine::Resources::LoadTemplateAsync(path), loaded);
  co_await wait;
  if (!loaded) WarnMissing(path);
  if (act) act(loaded);
}

engine::Routine PreLoader::LoadAudio(std::string path, ClipCallback act) {
  std::shared_ptr<const engine::AudioClip> clip;
  engine::Routine wait = AwaitRequest(engine::Audio::LoadClipAsync(path), clip);
  co_await wait;
  if (!clip) WarnMissing(path);
  if (act) act(clip);
}
