#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/loop/Application.h"
#include "race/LevelController.h"

void Autopilot::Pump(engine::InputState& input, uint64_t) {
  GameManager* gm = GameManager::Instance();
  const float y = engine::Screen::Height() * 0.7f;
  LevelController* level = gm ? gm->levelController.Get() : nullptr;
  if (!gm || !gm->IsGameplay() || !level || !level->player || !level->player->rb) {
    if (down_) input.FeedPointerUp({fingerX_, y});
    down_ = false;
    return;
  }
  PlayerMovement& player = *level->player;
  const engine::Vec3 p = player.GetTransform().Position();
  const engine::Vec3 v = player.rb->Velocity();

  // Hold on the ground and on the way down; let go while rising so a throw is not cut short.
  const bool grounded = player.IsGrounded();
  const bool hold = grounded || v.y < 0 || player.isFinish;
  if (!hold) {
    if (down_) input.FeedPointerUp({fingerX_, y});
    down_ = false;
    return;
  }

  // Steer at the nearest living bot ahead, else back to the middle of the lane.
  float targetX = 0;
  float nearest = 14;
  for (auto& bot : level->enemies) {
    if (!bot || bot->isDie) continue;
    const engine::Vec3 b = bot->GetTransform().Position();
    const float ahead = b.z - p.z;
    if (ahead > -0.5f && ahead < nearest) {
      nearest = ahead;
      targetX = b.x;
    }
  }
  // The racer's steering force is 7 N per pixel the finger moves this frame.
  const float accel = std::clamp(10.0f * (targetX - p.x) - 5.0f * v.x, -40.0f, 40.0f);
  const float move = accel / 7.0f;
  if (!down_) {
    input.FeedPointerDown({fingerX_, y});
    down_ = true;
  } else {
    fingerX_ += move;
    input.FeedPointerMove({fingerX_, y});
  }
  // Keep the finger on the screen: recentre it between races of small moves.
  if (fingerX_ < 20 || fingerX_ > engine::Screen::Width() - 20) {
    input.FeedPointerUp({fingerX_, y});
    fingerX_ = engine::Screen::Width() * 0.5f;
    down_ = false;
  }
}
