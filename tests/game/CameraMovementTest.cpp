#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/render/MeshRenderer.h"
#include "race/CameraMovement.h"
#include "race/FinishLine.h"
#include "race/LevelController.h"
#include "race/PlayerMovement.h"

using namespace engine;

namespace {

class CameraMovementTest : public testsupport::GameFixture {
 protected:
  CameraMovement* cam = nullptr;
  PlayerMovement* player = nullptr;
  GameManager* gm = nullptr;
  void SetUp() override {
    GameFixture::SetUp();
    auto* camObj = scene().CreateObject("Camera");
    camObj->GetTransform().SetPosition({1.2f, 8, -1.5f});
    cam = camObj->AddComponent<CameraMovement>();
    auto* root = scene().CreateObject("Level");
    auto* level = root->AddComponent<LevelController>();
    player = scene().CreateObject("Player", &root->GetTransform())->AddComponent<PlayerMovement>();
    gm = GameManager::Instance();
    gm->levelController = level;
    level->Init();
    RunFrames(1);  // the camera takes its start pose
    gm->SetIsGameplay(true);
  }
};

TEST_F(CameraMovementTest, ChaseKeepsStartXAndNeverDropsBelowTheFloor) {
  for (float y : {20.0f, 1.0f, -5.0f}) {
    player->GetTransform().SetPosition({0.8f, y, 100});
    RunFrames(1);
    const Vec3 c = cam->GetTransform().Position();
    EXPECT_FLOAT_EQ(c.x, 1.2f);
    EXPECT_FLOAT_EQ(c.y, std::max(6.44f, y + 3));
    EXPECT_FLOAT_EQ(c.z, 100 - 7.37f);
  }
  gm->isVideo = true;
  RunFrames(1);
  EXPECT_FLOAT_EQ(cam->GetTransform().Position().x, 0.8f + 0.6f);
}

TEST_F(CameraMovementTest, FinishViewMovesBesideTheRacerAndResetReArms) {
  player->GetTransform().SetPosition({0, 2, 200});
  player->isFinish = true;
  RunSeconds(0.6);  // the half-second move, done
  Vec3 c = cam->GetTransform().Position();
  EXPECT_NEAR(c.x, 2.8f, 1e-4);
  EXPECT_NEAR(c.y, 2 + 2.45f, 1e-4) << "no floor in the finish view";
  EXPECT_NEAR(c.z, 200 - 2.7f, 1e-4);
  EXPECT_GT(glm::dot(cam->GetTransform().Forward(), glm::normalize(Vec3(0, 2, 200) - c)), 0.999f);

  gm->SetIsGameplay(false);  // the race ended: the camera stays put
  player->GetTransform().SetPosition({0, 2, 300});
  RunFrames(2);
  EXPECT_NEAR(cam->GetTransform().Position().z, 200 - 2.7f, 1e-4);

  cam->ResetCamera();
  EXPECT_EQ(cam->GetTransform().Position(), Vec3(1.2f, 8, -1.5f));
  const Vec3 e = cam->GetTransform().EulerAngles();
  EXPECT_NEAR(e.x, 35, 1e-3);
  EXPECT_NEAR(e.y, 352, 1e-3);
  EXPECT_FALSE(cam->isFinish) << "every race gets the finish move";
}

// The swing to the finish view starts where the chase left the camera and takes half a second.
TEST_F(CameraMovementTest, FinishMoveStartsWithoutAJumpAndTakesHalfASecond) {
  cam->GetTransform().SetEulerAngles({35, -8, 0});
  player->GetTransform().SetPosition({0.4f, 5, 150});
  RunFrames(3);
  const Vec3 chase = cam->GetTransform().Position();
  EXPECT_LT(glm::length(chase - Vec3(1.2f, 8, 150 - 7.37f)), 1e-4f);
  const Vec3 forward = cam->GetTransform().Forward();
  EXPECT_GT(glm::dot(forward, EulerToQuat({35, -8, 0}) * Vec3(0, 0, 1)), 0.99999f) << "the chase keeps the start rotation";

  player->isFinish = true;
  RunFrames(1);
  EXPECT_LT(glm::length(cam->GetTransform().Position() - chase), 0.05f) << "no jump at the start of the move";
  RunSeconds(0.25);
  const Vec3 half = cam->offset;
  EXPECT_GT(half.x, 1.2f + 0.5f * (2.8f - 1.2f)) << "eased out: past halfway at half time";
  EXPECT_LT(half.x, 2.8f - 0.05f) << "but not there yet";
  EXPECT_LT(half.y, 3.0f);
  EXPECT_GT(half.y, 2.45f);
  RunSeconds(0.3);
  EXPECT_NEAR(cam->offset.x, 2.8f, 1e-4);
  EXPECT_NEAR(cam->offset.y, 2.45f, 1e-4);
  EXPECT_NEAR(cam->offset.z, 2.7f, 1e-4);
}

// A level load in the middle of the move stops it where it is.
TEST_F(CameraMovementTest, ALevelLoadStopsTheMoveWhereItIs) {
  player->GetTransform().SetPosition({0, 5, 150});
  RunFrames(2);
  player->isFinish = true;
  RunSeconds(0.2);
  gm->SetIsGameplay(false);
  cam->ResetCamera();
  const Vec3 stopped = cam->offset;
  EXPECT_LT(stopped.x, 2.7f);
  RunSeconds(0.6);
  EXPECT_EQ(cam->offset, stopped);
  EXPECT_EQ(cam->GetTransform().Position(), Vec3(1.2f, 8, -1.5f));
}

// The finish view closes in on the racer just past the gate: the gate's meshes
// go before the camera reaches its plane, and stay gone for the rest of the race.
TEST_F(CameraMovementTest, TheFinishViewHidesTheGateBeforeFlyingThroughIt) {
  auto* gate = scene().CreateObject("FinishLine", &gm->levelController->GetTransform());
  gate->GetTransform().SetPosition({0, 5, 203});
  gm->levelController->finishLine = gate->AddComponent<FinishLine>();
  std::vector<MeshRenderer*> parts;
  for (const char* name : {"Banner", "PostL", "PostR"})
    parts.push_back(scene().CreateObject(name, &gate->GetTransform())->AddComponent<MeshRenderer>());
  auto shown = [&] {
    int n = 0;
    for (auto* r : parts) n += r->Enabled();
    return n;
  };
  struct Step {
    float playerZ;
    bool finished;
    int shown;
  };
  // Camera z: chase 7.37 behind the racer, finish view 2.7 behind once the move is done.
  for (const Step s : {Step{202.0f, false, 3}, Step{203.1f, true, 3}, Step{204.0f, true, 0},
                       Step{230.0f, true, 0}}) {
    SCOPED_TRACE(testing::Message() << "racer at z " << s.playerZ);
    player->isFinish = s.finished;
    player->GetTransform().SetPosition({0, 5, s.playerZ});
    RunSeconds(0.6);
    EXPECT_EQ(shown(), s.shown);
    if (s.finished) {
      EXPECT_NEAR(cam->GetTransform().Position().z, s.playerZ - 2.7f, 1e-3) << "the move itself is kept";
    }
  }
  cam->ResetCamera();
  for (auto* r : parts) r->SetEnabled(true);
  player->isFinish = false;
  player->GetTransform().SetPosition({0, 5, 230});
  RunSeconds(0.2);
  EXPECT_EQ(shown(), 3) << "the chase view never hides it";
}

}  // namespace
