#pragma once
// The finish area: shows one of its two looks by the level's coin flip.

#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

class FinishEnvi : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> envis;  // [0] default look, [1] alternative

  void Start() override;
};
