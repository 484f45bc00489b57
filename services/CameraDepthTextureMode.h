#pragma once
// Gives the camera on its own scene object a depth-texture mode (Camera::kDepth
// and the other engine flags), set in the scene; the renderer then keeps the
// opaque pass's depth for the passes after it (the pool's foam lines).

#include "engine/scene/Component.h"

class CameraDepthTextureMode : public engine::Component {
 public:
  int depthTextureMode = 0;  // Camera::depthTextureMode flags; none by default

  void Awake() override;
  /// Sets the camera's depth-texture mode to `depthTextureMode`; without a camera
  /// on the object, one warning and nothing changes.
  void SetCameraDepthTextureMode();
};
