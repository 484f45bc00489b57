/*
 * Gives controls pointer positions in their own space and the graphic to tint.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/SceneObject.h"

namespace engine {

Vec2 Selectable::ScreenToLocal(Vec2 screen) const {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return screen;
  // Pointer y runs down, the matrix's up: in a 600-high window 100 becomes 500.
  const float flipped = static_cast<float>(rt->ScreenHeight()) - screen.y;
  return Vec2(glm::inverse(rt->Matrix()) * Vec3(screen.x, flipped, 1));
}

Graphic* Selectable::Target() const { return targetGraphic ? targetGraphic.Get() : GetComponent<Graphic>(); }

}  // namespace engine
