#include "race/PlayerMovement.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/loop/Time.h"
#include "engine/platform/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/loop/Application.h"
#include "engine/platform/Vibration.h"
#include "engine/ui/UiSystem.h"
#include "race/EnemyMovement.h"
#include "race/LevelController.h"
#include "race/CameraMovement.h"
#include "race/Multiplier.h"
#include "race/RaceEvents.h"
#include "race/RacerVisuals.h"
#include "services/AudioManager.h"
#include "services/ParticleManager.h"

using engine::Vec3;


void PlayerMovement::Start() {
  rb = GetComponent<engine::RigidBody>();
  if (rb) {
    sweeps_ = rb->Continuous();
    ballRadius_ = racer::BallRadius(*rb);
  }
  // The template places the racer by its root; the body carries the placement from now on.
  if (engine::Transform* root = GetTransform().Parent()) {
    GetTransform().SetLocalPosition(root->LocalPosition());
    root->SetLocalPosition({0, 0, 0});
  }
}

bool PlayerMovement::IsGrounded() const { return racer::Grounded(GetTransform(), layer); }

void PlayerMovement::Update() {
  engine::Transform& body = GetTransform();
  racer::FollowBody(body, followed.Get());
  racer::FloatLabel(body, followPosition.Get());
  racer::Pitch(followed.Get(), rb.Get());

  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->IsGameplay() || !rb) {
    wasLive_ = false;
    if (rb) rb->SetContinuous(sweeps_);
    return;
  }
  const bool goesLive = !wasLive_;
  wasLive_ = true;
  // Nothing below moves the body before the lane clamp: one ray answers for the whole frame.
  grounded_ = IsGrounded();

  if (!isFly && body.Position().y > 6.0f) isFly = true;

  const float pointerX = engine::Input::MousePosition().x * kReferenceWidth / static_cast<float>(std::max(engine::Screen::Width(), 1));
  // A finger held on a UI control (the pause button) is not steering the racer.
  const engine::UiSystem* ui = engine::UiSystem::Current();
  const bool fingerOnUi = ui && ui->PressedControl();
  // A finger already down when the race goes live is a press: players hold through the countdown.
  const bool pressed = !fingerOnUi && (engine::Input::GetMouseButtonDown() || (goesLive && engine::Input::GetMouseButton()));
  if (pressed) {
    isHold = true;
    startPos = pointerX;
    HoldRules();
    if (engine::Input::GetMouseButtonUp()) {  // tapped within one frame: it ends released
      deltaPos = 0;
      isHold = false;
    }
  } else if (fingerOnUi && !isHold) {
    ReleaseRules();
  } else if (engine::Input::GetMouseButton()) {
    if (isHold) {
      deltaPos = startPos - pointerX;
      startPos = pointerX;
      HoldRules();
    } else {
      ReleaseRules();
    }
  } else if (engine::Input::GetMouseButtonUp()) {
    deltaPos = 0;
    isHold = false;
    ReleaseRules();
  } else if (isHold) {
    HoldRules();
  } else {
    ReleaseRules();
  }

  if (grounded_) {
    const Vec3 v = rb->Velocity();
    rb->SetVelocity({v.x, v.y, speed});
  }
  if (!isFinish) rb->AddForce({-7.0f * deltaPos, 0, 0}, engine::ForceMode::Force);
  rb->SetContinuous(sweeps_ && racer::NeedsSweep(rb->Velocity(), grounded_, ballRadius_));
  if (!gm->isVideo) {
    const Vec3 p = body.Position();
    if (p.x < -1.3f || p.x > 1.3f) body.SetPosition({std::clamp(p.x, -1.3f, 1.3f), p.y, p.z});
  }
}

void PlayerMovement::HoldRules() {
  if (grounded_) speed += 2.0f * engine::Time::DeltaTime();
  if (speed > maxSpeed) speed = maxSpeed;
  if (!grounded_ && !isFinish) {
    const Vec3 v = rb->Velocity();
    rb->SetVelocity({v.x, v.y - diveSpeed, v.z});
  }
}

void PlayerMovement::ReleaseRules() {
  if (grounded_) speed -= 4.0f * engine::Time::DeltaTime();
  if (speed < minSpeed) speed = minSpeed;
}

void PlayerMovement::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.collider) return;
  const std::string& tag = collision.collider->GetObject().tag;
  GameManager* gm = GameManager::Instance();
  if (tag == "Finish") {
    FinishSequence(collision);
  } else if (tag == "Enemy") {
    if (gm && gm->IsGameplay() && !isFinish) KillSequence(collision);
  } else if (tag == "Ground") {
    isFly = false;
  } else if (tag == "Water") {
    if (anim) anim->Play("Win");
    if (auto* pm = ParticleManager::Instance()) pm->StartParticle("Water_Drop", GetTransform().Position(), 2.0f);
    Freeze();
  }
}

void PlayerMovement::Freeze() {
  if (!rb) return;
  rb->SetVelocity({0, 0, 0});
  rb->SetConstraints(engine::kFreezeAll);
}

void PlayerMovement::FinishSequence(const engine::Collision& collision) {
  if (anim) anim->Play("Win");
  if (auto* pm = ParticleManager::Instance()) {
    pm->StartParticle("Water_Drop", GetTransform().Position(), 2.0f);
    if (followed) pm->StartParticle("ConfettiDirect", 0.0f, followed.Get());
  }
  if (auto* audio = AudioManager::Instance()) {
    audio->PlaySFX(SFX::SPLASH);
    audio->PlaySFX(SFX::FINISH_CHEER);
    audio->PlaySFX(SFX::FINISH_HOLE);
  }
  GameManager* gm = GameManager::Instance();
  // The level contract guarantees a multiplier on every pad; a pad without one scores as x1.
  const auto* pad = collision.collider->GetObject().GetComponent<Multiplier>();
  // A second pad touched after the race was scored changes nothing.
  if (gm && gm->IsGameplay()) gm->SetMultiplier(pad ? pad->multiply : 1);
  Freeze();
  if (gm) gm->FinishGame(gm->Position() < 4);
}

void PlayerMovement::KillSequence(const engine::Collision& collision) {
  engine::Transform* touched = collision.transform;
  engine::Transform* botRoot = touched ? touched->Parent() : nullptr;
  EnemyMovement* bot = botRoot ? botRoot->GetObject().GetComponentInChildren<EnemyMovement>(true) : nullptr;
  if (!bot || bot->isDie) return;
  if (auto* audio = AudioManager::Instance()) audio->PlaySFX(SFX::HIT);
  collision.collider->SetEnabled(false);
  bot->Die(collision.contacts.empty() ? bot->GetTransform().Position() : collision.contacts.front().point);
  GameManager* gm = GameManager::Instance();
  if (gm && gm->levelController) {
    gm->levelController->Position();
    gm->levelController->PositionEnemy();  // the bots behind the fallen one move up
  }
  if (gm) gm->SetTempKill(gm->TempKill() + 1);
  // What makes the knock-off land, on top of the rules: the count on the HUD
  // goes up and its points pop by it, a pulse in the hand, a jolt of the camera.
  if (const RaceEvents& events = RaceEvents::Get(); events.knockOff) events.knockOff();
  engine::Vibration::Vibrate(kKnockOffPulseMs);
  if (gm && gm->camMove) gm->camMove->Kick();
}

void PlayerMovement::OnTriggerEnter(engine::Collider& other) {
  const std::string& tag = other.GetObject().tag;
  GameManager* gm = GameManager::Instance();
  if (tag == "PositionChecker") {
    if (!gm || !gm->IsGameplay()) return;
    engine::Transform* parent = other.GetTransform().Parent();
    EnemyMovement* bot = parent ? parent->GetObject().GetComponentInChildren<EnemyMovement>(true) : nullptr;
    if (!bot) return;
    bot->posOffset = -bot->posOffset;
    bot->Position();
    if (gm->levelController) gm->levelController->Position();
  } else if (tag == "FinishLine") {
    isHold = false;
    isFinish = true;
    if (followPosition) followPosition->GetObject().SetActive(false);
    if (anim) anim->Play("LastJump");
  } else if (tag == "InclineSpeed") {
    if (isFly) {
      isFly = false;
      speed = minSpeed;
    }
  } else if (tag == "IncreaseSpeed") {
    if (isFly) {
      isFly = false;
      speed = std::min(speed + 1.0f, maxSpeed);
    }
  }
}
