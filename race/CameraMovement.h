#pragma once
// The follow camera: chases the player from behind and above during the race,
// swings to a close side view after the finish line, and is reset at every load.
// On top of that: a short kick on a knock-off, and the finish gate's meshes are
// hidden as the finish view closes in on them, so the camera never flies through
// the banner.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

class CameraMovement : public engine::Component {
 public:
  /// How long a kick takes to die away, seconds.
  static constexpr float kKickSeconds = 0.35f;
  /// The finish view hides the gate once it is this close to the gate's plane (metres along z).
  static constexpr float kGateClearance = 2.5f;

  bool isFinish = false;
  engine::Vec3 offset{0};
  engine::Vec3 startPos{0};

  void Start() override;
  void LateUpdate() override;
  /// Starts the half-second move to the finish view.
  void Win();
  /// Back to the start pose; also re-arms the finish move for the next race.
  void ResetCamera();
  /// A jolt up and back from the follow position that eases out within kKickSeconds.
  void Kick();
  /// Where the kick puts the camera now, relative to the follow position (zero when settled).
  engine::Vec3 KickOffset() const;

 private:
  void ClearFinishGate(const engine::Vec3& cameraPos);

  bool gateHidden_ = false;  // this level's gate is out of the way
  float kick_ = 0;  // 1 at the jolt, eased back to 0
  engine::Tween kickTween_;
};
