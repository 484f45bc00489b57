#include "engine/render/Light.h"

#include <vector>

#include "engine/scene/SceneList.h"

namespace engine {

namespace {
using SceneLights = SceneList<Light>;
}  // namespace

Light::Light() = default;
// A scene torn down without hooks still frees its lights: never leave one listed.
Light::~Light() { OnDisable(); }

void Light::OnEnable() { SceneLights::Join(this, listed_); }
void Light::OnDisable() { SceneLights::Leave(this, listed_); }

Light* Light::Main() {
  Scene* scene = Scene::ActivePtr();
  if (!scene) return nullptr;
  for (Light* l : SceneLights::Of(*scene))
    if (l->IsActiveAndEnabled()) return l;
  return nullptr;
}

}  // namespace engine
