/*
 * On enabling, copies the stage's colours and sun strength to the main camera and light, skipping
 * whichever is absent.
 */
#include "race/StageLook.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"

void StageLook::OnEnable() {
  if (engine::Camera* cam = engine::Camera::Main()) {
    cam->skyTop = skyTop;
    cam->skyBottom = skyBottom;
    cam->clearColor = skyBottom;
  }
  if (engine::Light* sun = engine::Light::Main()) {
    sun->color = sunColor;
    sun->intensity = sunIntensity;
  }
}
