#pragma once
// The player's racer: one finger gives speed (and a dive in the air) and
// steering; contacts kill bots, land the racer and end the race on a pad.

#include "engine/anim/Animator.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class PlayerMovement : public engine::Component {
 public:
  /// Steering reads finger movement in pixels of a screen this wide, so a swipe steers alike on every phone.
  static constexpr float kReferenceWidth = 1080;
  /// The vibration pulse of a knock-off, milliseconds (a button press gives 25).
  static constexpr int kKnockOffPulseMs = 40;

  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::RigidBody> rb;
  float speed = 0;
  float minSpeed = 0;
  float maxSpeed = 0;
  float diveSpeed = 0;
  bool isHold = false;
  float startPos = 0;
  float deltaPos = 0;
  engine::Ref<engine::Transform> followed;
  bool isFinish = false;
  bool isFly = false;
  engine::Ref<engine::RectTransform> followPosition;
  engine::Ref<engine::Text> position;
  engine::LayerMask layer;

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  bool IsGrounded() const;
  float GetCurrentSpeed() const { return (speed - minSpeed) / (maxSpeed - minSpeed); }

 private:
  void HoldRules();
  void ReleaseRules();
  void FinishSequence(const engine::Collision& collision);
  void KillSequence(const engine::Collision& collision);
  void Freeze();

  bool wasLive_ = false;  // the race was live in the last frame
  bool grounded_ = false;  // this frame's IsGrounded
  bool sweeps_ = true;     // the template asks for swept motion
  float ballRadius_ = 0;
};
