#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/loop/Application.h"
#include "engine/loop/Time.h"
#include "engine/ui/Button.h"
#include "race/LevelController.h"
#include "ui/UILose.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "ui/UIWin.h"

namespace {
constexpr double kLookSeconds = 0.6;  // a player looks at a screen before tapping

bool Shown(const engine::Ref<engine::SceneObject>& screen) { return screen && screen->ActiveInHierarchy(); }
}  // namespace

void Autopilot::Pump(engine::InputState& input, uint64_t) {
  GameManager* gm = GameManager::Instance();
  if (gm && gm->IsGameplay()) {
    Race(input);
  } else {
    PressButtons(input);
  }
}

void Autopilot::Lift(engine::InputState& input) {
  if (down_) input.FeedPointerUp({fingerX_, engine::Screen::Height() * 0.7f});
  down_ = false;
}

engine::Button* Autopilot::ButtonToPress() const {
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->Booted() || Shown(ui->raycast) || Shown(ui->transition)) return nullptr;
  switch (ui->currState) {
    case UISTATE::MENU:
      if (Shown(ui->settings) || Shown(ui->leave) || !ui->uiMenu) return nullptr;
      return ui->uiMenu->play.Get();
    case UISTATE::WIN: return ui->uiWin ? ui->uiWin->cont.Get() : nullptr;
    case UISTATE::LOSE: return ui->uiLose ? ui->uiLose->retry.Get() : nullptr;
    default: return nullptr;
  }
}

void Autopilot::PressButtons(engine::InputState& input) {
  Lift(input);
  if (tapping_) {  // a tap is a press and, one frame later, a release at the same spot
    input.FeedPointerUp(tapAt_);
    tapping_ = false;
    return;
  }
  UIManager* ui = UIManager::Instance();
  const int state = ui ? static_cast<int>(ui->currState) : -1;
  const double now = engine::Time::RealtimeSinceStartup();
  if (state != lastState_) {
    lastState_ = state;
    stateSince_ = now;
  }
  engine::Button* button = ButtonToPress();
  if (!button || !button->IsInteractable() || now - stateSince_ < kLookSeconds) return;
  const auto* rt = button->GetComponent<engine::RectTransform>();
  if (!rt) return;
  tapAt_ = rt->ScreenRect().Center();
  input.FeedPointerDown(tapAt_);
  tapping_ = true;
  stateSince_ = now;  // one tap per look: the press takes a moment to change the screen
}

void Autopilot::Race(engine::InputState& input) {
  GameManager* gm = GameManager::Instance();
  const float y = engine::Screen::Height() * 0.7f;
  if (fingerX_ < 0) fingerX_ = engine::Screen::Width() * 0.5f;
  if (tapping_) {
    input.FeedPointerUp(tapAt_);
    tapping_ = false;
  }
  LevelController* level = gm->levelController.Get();
  if (!level || !level->player || !level->player->rb) return Lift(input);
  PlayerMovement& player = *level->player;
  const engine::Vec3 p = player.GetTransform().Position();
  const engine::Vec3 v = player.rb->Velocity();

  // Hold on the ground and on the way down; let go while rising so a throw is not cut short.
  const bool hold = player.IsGrounded() || v.y < 0 || player.isFinish;
  if (!hold) return Lift(input);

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
  // The racer's steering force is 7 N per reference pixel (1080 across) the finger moves this frame.
  const float accel = std::clamp(10.0f * (targetX - p.x) - 5.0f * v.x, -40.0f, 40.0f);
  const float move = accel / 7.0f * engine::Screen::Width() / PlayerMovement::kReferenceWidth;
  if (!down_) {
    input.FeedPointerDown({fingerX_, y});
    down_ = true;
  } else {
    fingerX_ += move;
    input.FeedPointerMove({fingerX_, y});
  }
  // Keep the finger on the screen: recentre it between runs of small moves.
  if (fingerX_ < 20 || fingerX_ > engine::Screen::Width() - 20) {
    input.FeedPointerUp({fingerX_, y});
    fingerX_ = engine::Screen::Width() * 0.5f;
    down_ = false;
  }
}
