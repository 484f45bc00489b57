#include "engine/render/Light.h"

#include <vector>

#include "engine/scene/SceneLocal.h"

namespace engine {

namespace {
struct SceneLights {
  std::vector<Light*> enabled;  // in the order they were enabled
};
std::vector<Light*>& LightsOf(Scene& scene) { return SceneLocal<SceneLights>(scene).enabled; }
}  // namespace

Light::Light() = default;
// A scene torn down without hooks still frees its lights: never leave one listed.
Light::~Light() { OnDisable(); }

void Light::OnEnable() {
  if (listed_) return;
  LightsOf(GetObject().GetScene()).push_back(this);
  listed_ = true;
}

void Light::OnDisable() {
  if (!listed_) return;
  std::erase(LightsOf(GetObject().GetScene()), this);
  listed_ = false;
}

Light* Light::Main() {
  Scene* scene = Scene::ActivePtr();
  if (!scene) return nullptr;
  for (Light* l : LightsOf(*scene))
    if (l->IsActiveAndEnabled()) return l;
  return nullptr;
}

}  // namespace engine
