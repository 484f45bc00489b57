/*
 * On Awake, hands the configured flags to the camera on the same object, or logs a warning naming
 * the object without one.
 */
#include "services/CameraDepthTextureMode.h"

#include "engine/platform/Log.h"
#include "engine/render/Camera.h"

void CameraDepthTextureMode::Awake() { SetCameraDepthTextureMode(); }

void CameraDepthTextureMode::SetCameraDepthTextureMode() {
  auto* camera = GetComponent<engine::Camera>();
  if (!camera) {
    engine::Log::Warning("CameraDepthTextureMode on \"" + GetObject().name + "\": no camera on the object");
    return;
  }
  camera->depthTextureMode = depthTextureMode;
}
