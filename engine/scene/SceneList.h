#pragma once
// SceneList<T>: a scene's enabled components of one kind (cameras, lights, shown
// effects) in the order they were enabled. A component joins in OnEnable and
// leaves in OnDisable and in its destructor, so a scene torn down without hooks
// never keeps a freed one listed. Main thread only.

#include <algorithm>
#include <vector>

#include "engine/scene/SceneLocal.h"
#include "engine/scene/SceneObject.h"

namespace engine {

template <class T>
struct SceneList {
  std::vector<T*> enabled;

  static std::vector<T*>& Of(Scene& scene) { return SceneLocal<SceneList>(scene).enabled; }

  /// Lists `c` in its scene once; `listed` is the component's own flag.
  static void Join(T* c, bool& listed) {
    if (listed) return;
    Of(c->GetObject().GetScene()).push_back(c);
    listed = true;
  }
  static void Leave(T* c, bool& listed) {
    if (!listed) return;
    std::erase(Of(c->GetObject().GetScene()), c);
    listed = false;
  }
};

}  // namespace engine
