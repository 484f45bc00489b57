#include "engine/render/Light.h"

#include <vector>

namespace engine {

namespace {
std::vector<Light*>& AllLights() {
  static std::vector<Light*> lights;
  return lights;
}
}  // namespace

Light::Light() { AllLights().push_back(this); }
Light::~Light() { std::erase(AllLights(), this); }

Light* Light::Main() {
  for (Light* l : AllLights())
    if (l->IsActiveAndEnabled()) return l;
  return nullptr;
}

}  // namespace engine
