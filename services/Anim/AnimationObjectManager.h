#pragma once
// Pop-and-vanish and grow-in animations for screens and effects, on the tween
// engine's local-scale tween. Shrinked swells an object to 1.1x, shrinks it to
// nothing and hides it; Growth shows it and grows it from nothing past its size
// back to that size. With onParent, each shown direct child is animated instead.

#include <functional>

#include "engine/math/Math.h"
#include "engine/scene/Transform.h"

namespace Anim {

class AnimationObjectManager {
 public:
  using Action = std::function<void()>;

  static void Shrinked(engine::Transform& transform, float duration, bool onParent, Action onComplete = {});
  static void _Shrinked(engine::Transform& transform, engine::Vec3 normalSize, float duration, bool onParent,
                        Action onComplete);
  static void Growth(engine::Transform& transform, engine::Vec3 targetSize, float duration, bool onParent,
                     Action onComplete = {});
  static void _Growth(engine::Transform& transform, engine::Vec3 targetSize, float duration, Action onComplete);
};

}  // namespace Anim
