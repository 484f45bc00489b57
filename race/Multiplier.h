#pragma once
// A scoring pad's multiplier, set in the level template.

#include "engine/scene/Component.h"

class Multiplier : public engine::Component {
 public:
  int multiply = 1;
};
