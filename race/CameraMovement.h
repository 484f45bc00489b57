#pragma once
// The follow camera: chases the player from behind and above during the race,
// swings to a close side view after the finish line, and is reset at every load.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class CameraMovement : public engine::Component {
 public:
  bool isFinish = false;
  engine::Vec3 offset{0};
  engine::Vec3 startPos{0};

  void Start() override;
  void LateUpdate() override;
  /// Starts the half-second move to the finish view.
  void Win();
  /// Back to the start pose; also re-arms the finish move for the next race.
  void ResetCamera();
};
