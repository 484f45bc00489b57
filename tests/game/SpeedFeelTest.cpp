/*
 * Checks how SpeedFeel alters the camera of a racer whose state the tests write by hand. The
 * fixture builds a camera rig with one streak under it and a small level with a player; each test
 * then sets speed, position or isFly, steps frames and reads back the view angle, the streak's
 * active flag or the camera's height.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/render/Camera.h"
#include "race/CameraMovement.h"
#include "race/LevelController.h"
#include "race/PlayerMovement.h"
#include "race/SpeedFeel.h"

using namespace engine;

namespace {

class SpeedFeelTest : public testsupport::GameFixture {
 protected:
  Camera* camera = nullptr;
  SpeedFeel* feel = nullptr;
  SceneObject* streak = nullptr;
  PlayerMovement* player = nullptr;
  GameManager* gm = nullptr;
  static constexpr float kBase = 50;

  void SetUp() override {
    GameFixture::SetUp();
    auto* camObj = scene().CreateObject("Camera");
    camObj->GetTransform().SetPosition({1.2f, 8, -1.5f});
    camera = camObj->AddComponent<Camera>();
    camera->fieldOfView = kBase;
    camObj->AddComponent<CameraMovement>();
    auto* lines = scene().CreateObject("SpeedLines", &camObj->GetTransform());
    streak = scene().CreateObject("Streak", &lines->GetTransform());
    streak->GetTransform().SetLocalPosition({2, 0, 8});
    feel = camObj->AddComponent<SpeedFeel>();
    auto* root = scene().CreateObject("Level");
    auto* level = root->AddComponent<LevelController>();
    player = scene().CreateObject("Player", &root->GetTransform())->AddComponent<PlayerMovement>();
    // The racer starts at the bottom of the 8 to 13.5 range, where no widening is expected; the
    // full kWidenDegrees belongs to 13.5.
    player->minSpeed = 8;
    player->maxSpeed = 13.5f;
    player->speed = 8;
    gm = GameManager::Instance();
    gm->levelController = level;
    level->Init();
    RunFrames(1);
    gm->SetIsGameplay(true);
    player->GetTransform().SetPosition({0, 4, 50});
  }
  float CameraY() const { return camera->GetTransform().Position().y; }
};

TEST_F(SpeedFeelTest, ViewWidensWithSpeedAndIsGivenBackWhenTheRaceStops) {
  RunSeconds(1);
  EXPECT_NEAR(camera->fieldOfView, kBase, 0.01f) << "at the lowest speed the view is as the game set it";
  player->speed = 13.5f;
  RunSeconds(2);
  EXPECT_NEAR(camera->fieldOfView, kBase + SpeedFeel::kWidenDegrees, 0.1f);
  gm->SetIsGameplay(false);
  // One frame and an exact match: the view angle is handed back at once, not eased like the
  // widening, which gets two seconds.
  RunFrames(1);
  EXPECT_FLOAT_EQ(camera->fieldOfView, kBase);
}

TEST_F(SpeedFeelTest, ABoostShowsTheStreaksForAMomentAndTheHoldNever) {
  RunFrames(2);
  EXPECT_FALSE(streak->ActiveSelf());
  // The hold adds 30 * 0.04 = 1.2 in all, more than the boost's single 1, so only a jump within a
  // frame may bring the streaks out, not the sum gained.
  for (int i = 0; i < 30; ++i) {  // holding: a little more speed every frame
    player->speed += 0.04f;
    RunFrames(1);
  }
  EXPECT_FALSE(streak->ActiveSelf());
  player->speed += 1;  // a boost volume's jump
  RunFrames(1);
  EXPECT_TRUE(streak->ActiveSelf());
  EXPECT_TRUE(feel->StreaksShown());
  RunSeconds(SpeedFeel::kStreakSeconds + 0.1);
  EXPECT_FALSE(streak->ActiveSelf());
}

// A landing dips the camera and lets it settle back onto the chase pose; the
// chase view's floor still holds, however low the racer lands.
TEST_F(SpeedFeelTest, LandingSettlesBackOntoTheChasePoseAboveTheFloor) {
  // The chase height is 7 for a landing at 4 and 6.6 for one at 3.6. The second leaves just 0.16
  // above the 6.44 floor, so the dip has to show and still stop there.
  for (float y : {4.0f, 3.6f}) {
    player->GetTransform().SetPosition({0, y, 80});
    player->isFly = true;
    RunFrames(2);
    player->isFly = false;
    float lowest = CameraY();
    for (int i = 0; i < 12; ++i) {
      RunFrames(1);
      lowest = std::min(lowest, CameraY());
    }
    const float chase = std::max(6.44f, y + 3);
    EXPECT_LT(lowest, chase - 0.05f) << "landing at " << y;
    EXPECT_GE(lowest, 6.44f);
    RunSeconds(SpeedFeel::kSettleSeconds);
    EXPECT_FLOAT_EQ(CameraY(), chase);
  }
}

}  // namespace
