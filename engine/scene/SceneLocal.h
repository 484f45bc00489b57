#pragma once
// SceneLocal<T>(scene): one T per scene, made on first use and gone with the
// scene, after its objects (see Scene::Locals). Main thread only.

#include "engine/platform/EngineLocal.h"
#include "engine/scene/Scene.h"

namespace engine {

template <class T>
T& SceneLocal(Scene& scene) {
  return scene.Locals().Get<T>();
}

}  // namespace engine
