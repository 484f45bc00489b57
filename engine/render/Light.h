#pragma once
// The sun: a directional light shining along its object's +z.

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Light : public Component {
 public:
  Color color{1, 0.97f, 0.9f, 1};
  float intensity = 1;

  Light();
  ~Light() override;
  void OnEnable() override;
  void OnDisable() override;
  /// The first shown, enabled light, or nullptr (the renderer then uses a default sun).
  static Light* Main();
  /// The direction the light travels, in world space.
  Vec3 Direction() const { return GetTransform().Forward(); }

 private:
  bool listed_ = false;  // in its scene's light list
};

}  // namespace engine
