#include "race/SpeedFeel.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "race/LevelController.h"
#include "race/PlayerMovement.h"

namespace {
constexpr float kStreakRun = 7.0f;    // metres a streak travels towards the lens per pass
constexpr float kStreakSpeed = 30.0f;  // metres per second
constexpr float kBoostJump = 0.5f;     // a speed gain this big in one frame is a boost, never the hold
}  // namespace

// The streaks are the children of "SpeedLines" under the camera, laid out round
// the edge of the view; they rush from their place towards the lens and back.
void SpeedFeel::Start() {
  engine::Transform* lines = GetTransform().Find("SpeedLines");
  if (!lines) return;
  for (engine::Transform* s : lines->Children()) {
    streaks_.emplace_back(s);
    streakHomes_.push_back(s->LocalPosition());
  }
  PlaceStreaks(false);
}

float SpeedFeel::SettleDip() const {
  if (settle_ <= 0) return 0;
  return kSettleDip * std::sin(3.14159265f * (1 - settle_));
}

void SpeedFeel::Rest() {
  if (engine::Camera* cam = GetObject().GetComponent<engine::Camera>(); cam && baseFov_ > 0) cam->fieldOfView = baseFov_;
  baseFov_ = 0;
  widen_ = settle_ = streak_ = 0;
  PlaceStreaks(false);
}

void SpeedFeel::LateUpdate() {
  GameManager* gm = GameManager::Instance();
  PlayerMovement* player = gm && gm->levelController ? gm->levelController->player.Get() : nullptr;
  engine::Camera* cam = GetObject().GetComponent<engine::Camera>();
  if (!cam || !player || !gm->IsGameplay()) {
    Rest();
    return;
  }
  if (player != player_.Get()) {  // a new level's racer
    player_ = engine::Ref<PlayerMovement>(player);
    lastSpeed_ = player->speed;
    wasFlying_ = player->isFly;
  }
  const float dt = engine::Time::DeltaTime();
  if (baseFov_ <= 0) baseFov_ = cam->fieldOfView;

  if (player->speed - lastSpeed_ > kBoostJump) streak_ = kStreakSeconds;
  lastSpeed_ = player->speed;
  if (wasFlying_ && !player->isFly && !player->isFinish) settle_ = 1;
  wasFlying_ = player->isFly;

  const float range = player->maxSpeed - player->minSpeed;
  const float ratio = range > 0 ? std::clamp((player->speed - player->minSpeed) / range, 0.0f, 1.0f) : 0.0f;
  const float target = kWidenDegrees * ratio + (streak_ > 0 ? kBoostWidenDegrees : 0.0f);
  widen_ += (target - widen_) * (1 - std::exp(-4.0f * dt));
  // In quarter degrees: too small a step to see, and a view that holds still
  // between steps spares the renderer and the labels a new projection every frame.
  const float stepped = baseFov_ + std::round(widen_ * 4) / 4;
  if (cam->fieldOfView != stepped) cam->fieldOfView = stepped;

  if (const float dip = SettleDip(); dip > 0 && !player->isFinish) {
    engine::Transform& t = GetTransform();
    engine::Vec3 p = t.Position();
    p.y = std::max(p.y - dip, std::min(p.y, kChaseFloor));
    t.SetPosition(p);
  }
  settle_ = std::max(0.0f, settle_ - dt / kSettleSeconds);
  streak_ = std::max(0.0f, streak_ - dt);
  streakPhase_ += dt * kStreakSpeed;
  PlaceStreaks(streak_ > 0);
}

void SpeedFeel::PlaceStreaks(bool shown) {
  for (size_t i = 0; i < streaks_.size(); ++i) {
    engine::Transform* s = streaks_[i].Get();
    if (!s) continue;
    if (s->GetObject().ActiveSelf() != shown) s->GetObject().SetActive(shown);
    if (!shown) continue;
    const float run = std::fmod(streakPhase_ + static_cast<float>(i) * 2.3f, kStreakRun);
    s->SetLocalPosition(streakHomes_[i] - engine::Vec3(0, 0, run));
  }
}
