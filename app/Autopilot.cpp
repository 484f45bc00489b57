#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/loop/Application.h"
#include "engine/loop/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "race/EnemyMovement.h"
#include "race/LevelController.h"
#include "race/PlayerMovement.h"
#include "ui/UIGameplay.h"
#include "ui/UILose.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "ui/UIPause.h"
#include "ui/UIWin.h"

namespace {
constexpr double kLookSeconds = 0.6;  // a player looks at a screen before tapping
constexpr float kFingerY = 0.7f;      // of the screen's height: where a thumb rests
constexpr float kAimError = 3.5f;     // metres either side of the boost's middle a dive may land
constexpr int kMostIdleTaps = 3;      // taps on one button that change nothing before the player gives up

bool Shown(const engine::Ref<engine::SceneObject>& screen) { return screen && screen->ActiveInHierarchy(); }
}  // namespace

std::optional<Autopilot::Strategy> Autopilot::ParseStrategy(std::string_view name) {
  if (name == "autopilot") return Strategy::AUTOPILOT;
  if (name == "never") return Strategy::NEVER;
  if (name == "hold") return Strategy::HOLD;
  if (name == "zigzag") return Strategy::ZIGZAG;
  return std::nullopt;
}

void Autopilot::Pump(engine::InputState& input, uint64_t) {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->IsGameplay()) {
    raceFrames_ = 0;
    return PressButtons(input);
  }
  if (RacePaused()) return PressButtons(input);  // lost focus, say: Resume is the way back
  if (tapping_) {  // the release of the tap that started this race
    input.FeedPointerUp(tapAt_);
    tapping_ = false;
  }
  ++raceFrames_;
  switch (strategy_) {
    case Strategy::AUTOPILOT: return Race(input);
    case Strategy::NEVER: return Lift(input);
    case Strategy::HOLD: return HoldStill(input);
    case Strategy::ZIGZAG: return ZigZag(input);
  }
}

void Autopilot::Lift(engine::InputState& input) {
  if (down_) input.FeedPointerUp({fingerX_, engine::Screen::Height() * kFingerY});
  down_ = false;
}

void Autopilot::Touch(engine::InputState& input, float x) {
  const float y = engine::Screen::Height() * kFingerY;
  if (!down_) {
    fingerX_ = x;
    input.FeedPointerDown({fingerX_, y});
    down_ = true;
  } else {
    fingerX_ = x;
    input.FeedPointerMove({fingerX_, y});
  }
}

void Autopilot::HoldStill(engine::InputState& input) { Touch(input, engine::Screen::Width() * 0.5f); }

// Two seconds left to right and back, across most of the screen: a restless thumb
// that never aims at anything.
void Autopilot::ZigZag(engine::InputState& input) {
  constexpr double kPeriodFrames = 120;
  const double phase = static_cast<double>(raceFrames_) / kPeriodFrames * 2 * 3.14159265358979;
  const float w = engine::Screen::Width();
  Touch(input, w * (0.5f + 0.3f * static_cast<float>(std::sin(phase))));
}

bool Autopilot::RacePaused() {
  UIManager* ui = UIManager::Instance();
  return ui && ui->uiGameplay && ui->uiGameplay->PauseOpen();
}

engine::Button* Autopilot::ButtonToPress() const {
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->Booted() || Shown(ui->raycast) || Shown(ui->transition)) return nullptr;
  engine::Button* button = nullptr;
  if (RacePaused()) {
    const UIPause* pause = ui->uiGameplay->pause.Get();
    if (!pause || pause->UnPause.Running()) return nullptr;  // resuming already: the countdown runs
    button = pause->resume.Get();
    return button && button->GetObject().ActiveInHierarchy() ? button : nullptr;
  }
  switch (ui->currState) {
    case UISTATE::MENU:
      if (Shown(ui->settings) || Shown(ui->leave) || !ui->uiMenu) return nullptr;
      button = ui->uiMenu->play.Get();
      break;
    case UISTATE::WIN: button = ui->uiWin ? ui->uiWin->cont.Get() : nullptr; break;
    case UISTATE::LOSE:  // Retry, or Continue on a screen that lacks it
      if (ui->uiLose) button = ui->uiLose->retry ? ui->uiLose->retry.Get() : ui->uiLose->cont.Get();
      break;
    default: return nullptr;
  }
  return button && button->GetObject().ActiveInHierarchy() ? button : nullptr;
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
  engine::Button* button = ButtonToPress();
  // The look starts when the button comes up, not when the state is named: the
  // menu is the state before it is on screen, and a tap then finds nothing there.
  if (state != lastState_ || button != lookingAt_.Get()) {
    lastState_ = state;
    lookingAt_ = button;
    stateSince_ = now;
    idleTaps_ = 0;
  }
  if (!button || !button->IsInteractable() || now - stateSince_ < kLookSeconds) return;
  const auto* rt = button->GetComponent<engine::RectTransform>();
  if (!rt) return;
  // A tap that changes nothing is tried again a few times, then given up: a
  // Play that cannot start a race (no level loads) must end the run, not spin.
  if (idleTaps_ >= kMostIdleTaps) {
    if (!gaveUp_)
      engine::Log::Error("The built-in player tapped " + button->GetObject().name + " " + std::to_string(idleTaps_) +
                         " times and nothing happened; ending the run");
    gaveUp_ = true;
    engine::Application::Quit();
    return;
  }
  ++idleTaps_;
  tapAt_ = rt->ScreenRect().Center();
  input.FeedPointerDown(tapAt_);
  tapping_ = true;
  stateSince_ = now;  // one tap per look: the press takes a moment to change the screen
}

bool Autopilot::DiveNow(LevelController& level, const PlayerMovement& player) {
  const engine::Vec3 p = player.GetTransform().Position();
  const engine::Vec3 v = player.rb->Velocity();
  if (!player.isFly) return v.y < 0;
  if (boostsOf_.Get() != &level) {  // a new level: gather its boosts once
    boostsOf_ = &level;
    std::vector<engine::BoxCollider*> found;
    for (auto* box : engine::Scene::Active().FindObjectsOfType<engine::BoxCollider>())
      if (box->GetObject().tag == "IncreaseSpeed") found.push_back(box);
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) {
      return a->GetTransform().Position().z < b->GetTransform().Position().z;
    });
    boosts_.assign(found.begin(), found.end());
  }
  engine::BoxCollider* boost = nullptr;
  for (auto& box : boosts_)
    if (box && box->GetTransform().Position().z + box->Size().z / 2 > p.z) {
      boost = box.Get();
      break;
    }
  if (!boost || boost->GetTransform().Position().z - p.z > 30) return v.y < 0;
  // A good player, not a perfect one: each throw is judged afresh and now and then misjudged.
  if (aimedAt_.Get() != boost) {
    aimedAt_ = boost;
    aimError_ = engine::Random::Range(-1.0f, 1.0f) * kAimError;
  }
  // The fall from here with the dive held, frame by frame as the racer applies it.
  constexpr float kGravity = 9.81f, kRadius = 0.4f;
  const float dt = std::max(static_cast<float>(engine::Time::DeltaTime()), 1.0f / 240);
  const engine::Vec3 c = boost->GetTransform().Position();
  const float top = c.y + boost->Size().y / 2;
  float y = p.y, vy = v.y, z = p.z;
  for (int frame = 0; frame < 600 && y - kRadius > top; ++frame) {
    vy -= kGravity * dt + player.diveSpeed;
    y += vy * dt;
    z += v.z * dt;
  }
  return z >= c.z + aimError_;
}

void Autopilot::Race(engine::InputState& input) {
  GameManager* gm = GameManager::Instance();
  const float y = engine::Screen::Height() * kFingerY;
  if (fingerX_ < 0) fingerX_ = engine::Screen::Width() * 0.5f;
  LevelController* level = gm->levelController.Get();
  if (!level || !level->player || !level->player->rb) return Lift(input);
  PlayerMovement& player = *level->player;
  const engine::Vec3 p = player.GetTransform().Position();
  const engine::Vec3 v = player.rb->Velocity();

  // Hold on the ground; in the air let go while rising so a throw is not cut
  // short, and dive in time to come down in the boost.
  const bool hold = player.IsGrounded() || player.isFinish || DiveNow(*level, player);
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
