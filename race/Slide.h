#pragma once
// A slide segment: shows one of its two looks by the level's coin flip, and
// hides its two decoration objects in video mode.

#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

class Slide : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> offset;  // hidden in video mode
  std::vector<engine::Ref<engine::SceneObject>> slides;  // [0] default look, [1] alternative

  void Start() override;
};
