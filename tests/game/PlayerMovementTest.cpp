#include <gtest/gtest.h>

#include "GameFixture.h"
#include "ScriptedFinger.h"
#include "engine/audio/AudioBackend.h"
#include "engine/loop/Application.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "race/LevelController.h"
#include "race/Multiplier.h"

using namespace engine;

namespace {

// A flat ground strip, the player on it and one bot ahead, all built in code.
class PlayerMovementTest : public testsupport::GameFixture {
 protected:
  testsupport::ScriptedFinger finger;
  GameManager* gm = nullptr;
  PlayerMovement* player = nullptr;
  EnemyMovement* bot = nullptr;
  LevelController* level = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    engine->AddInputSource(&finger);
    gm = scene().CreateObject("GameManager")->AddComponent<GameManager>();
    auto* root = scene().CreateObject("Level");
    level = root->AddComponent<LevelController>();

    auto* ground = scene().CreateObject("Ground", &root->GetTransform());
    ground->tag = "Ground";
    ground->layer = Layers::NameToLayer("Ground");
    ground->GetTransform().SetPosition({0, -0.5f, 100});
    ground->AddComponent<BoxCollider>()->size = {20, 1, 240};

    player = MakeRacer<PlayerMovement>(root, "Player", {0, 0.45f, 0});
    player->speed = 9;
    player->minSpeed = 8;
    player->maxSpeed = 12;
    player->diveSpeed = 0.25f;
    player->layer = Layers::GetMask({"Ground"});

    bot = MakeRacer<EnemyMovement>(root, "Enemy", {0, 0.45f, 30});
    bot->layer = Layers::GetMask({"Ground"});
    for (int i = 0; i < 6; ++i)  // the ranking counts seven bots; these stay far behind
      MakeRacer<EnemyMovement>(root, "Enemy", {3.0f * i - 8, 0.45f, -50.0f - i})->layer = bot->layer;

    gm->levelController = level;
    level->Init();
    AudioManager* audio = AudioManager::Instance();
    audio->StartRoutine(audio->Preload());
    for (int i = 0; i < 600 && !audio->Clip(BGM::BGM); ++i) RunFrames(1);  // the music is the last clip to load
    gm->SetIsGameplay(true);
  }

  template <class T>
  T* MakeRacer(SceneObject* level, const char* tag, Vec3 at) {
    auto* root = scene().CreateObject(tag, &level->GetTransform());
    root->GetTransform().SetLocalPosition(at);
    auto* body = scene().CreateObject("Body", &root->GetTransform());
    body->tag = tag;
    body->layer = Layers::NameToLayer("Racer");
    body->AddComponent<SphereCollider>()->radius = 0.4f;
    auto* rb = body->AddComponent<RigidBody>();
    rb->SetConstraints(kFreezeRotation);
    rb->continuous = true;
    return body->AddComponent<T>();
  }
};

TEST_F(PlayerMovementTest, HoldingSpeedsUpAndReleasingSlowsDownWithinBounds) {
  finger.Press(100);
  RunSeconds(1.0);
  EXPECT_NEAR(player->speed, 11, 0.05) << "2 per second while held on the ground";
  RunSeconds(1.0);
  EXPECT_FLOAT_EQ(player->speed, 12) << "capped at maxSpeed";
  EXPECT_NEAR(player->rb->Velocity().z, 12, 0.05) << "the forward drive follows the speed";
  finger.Release();
  RunSeconds(0.5);
  EXPECT_NEAR(player->speed, 10, 0.1) << "4 per second once released";
  RunSeconds(1.0);
  EXPECT_FLOAT_EQ(player->speed, 8);

  // In the air the speed does not change, but the current rule's bound still holds.
  player->GetTransform().SetPosition({0, 30, player->GetTransform().Position().z});
  player->speed = 5;
  RunFrames(1);
  EXPECT_FLOAT_EQ(player->speed, 8) << "not holding: raised to minSpeed";
  player->speed = 20;
  RunFrames(1);
  EXPECT_FLOAT_EQ(player->speed, 20) << "not holding: no upper bound";
  finger.Press(100);
  RunFrames(1);
  EXPECT_FLOAT_EQ(player->speed, 12) << "holding: capped at maxSpeed";
}

TEST_F(PlayerMovementTest, DiveOnlyInTheAirAndNeverAfterTheFinishLine) {
  player->GetTransform().SetPosition({0, 20, 5});
  RunFrames(2);
  finger.Press(100);
  RunFrames(1);
  const float vyBefore = player->rb->Velocity().y;
  RunFrames(1);
  const float perFrame = vyBefore - player->rb->Velocity().y;
  EXPECT_GT(perFrame, 0.25f) << "diveSpeed per frame on top of gravity";
  EXPECT_LT(perFrame, 0.25f + 9.81f * 0.05f);
  EXPECT_TRUE(player->isFly) << "above 6 m";

  player->isFinish = true;
  const float vy0 = player->rb->Velocity().y;
  RunFrames(1);
  EXPECT_LT(vy0 - player->rb->Velocity().y, 0.25f) << "no dive after the finish line";
}

TEST_F(PlayerMovementTest, SteeringAndLaneClamp) {
  Screen::SetSize(1080, 1920);  // the reference width: one pixel of finger is one unit of steering
  finger.Press(100);
  RunFrames(1);
  finger.MoveTo(140);  // finger moves right: the racer is pushed to +x
  RunFrames(1);
  EXPECT_FLOAT_EQ(player->deltaPos, -40);
  RunFrames(1);
  EXPECT_FLOAT_EQ(player->deltaPos, 0) << "a finger held still gives no force";
  for (int i = 0; i < 20; ++i) {
    finger.MoveTo(140 + 10.0f * i);
    RunFrames(1);
  }
  const float x = player->GetTransform().Position().x;
  EXPECT_GT(x, 0.1f);
  EXPECT_LE(x, 1.3f);
  player->GetTransform().SetPosition({2.0f, 0.45f, player->GetTransform().Position().z});
  RunFrames(1);
  EXPECT_FLOAT_EQ(player->GetTransform().Position().x, 1.3f);
  finger.Release();
  RunFrames(1);
  EXPECT_EQ(player->deltaPos, 0);
}

TEST_F(PlayerMovementTest, ASwipeSteersAlikeOnEveryScreenWidth) {
  // The same swipe, a quarter of the screen's width, on three phones.
  for (int width : {360, 1080, 1440}) {
    Screen::SetSize(width, width * 16 / 9);
    finger.Press(width * 0.25f);
    RunFrames(1);
    finger.MoveTo(width * 0.5f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(player->deltaPos, -270) << width << " pixels wide";
    finger.Release();
    RunFrames(1);
  }
}

TEST_F(PlayerMovementTest, AFingerHeldThroughTheCountdownIsAPressAndATapEndsReleased) {
  gm->SetIsGameplay(false);
  finger.Press(100);
  RunFrames(5);  // the countdown: the racer ignores the finger
  EXPECT_FALSE(player->isHold);
  gm->SetIsGameplay(true);
  RunSeconds(1.0);
  EXPECT_TRUE(player->isHold) << "the finger already down counts from the first live frame";
  EXPECT_GT(player->speed, 10.5f);
  finger.Release();
  RunFrames(1);
  EXPECT_FALSE(player->isHold);

  // Down and up within one frame: a tap, which must not leave the racer held.
  struct Tap final : InputSource {
    bool armed = true;
    void Pump(InputState& input, uint64_t) override {
      if (!armed) return;
      armed = false;
      input.FeedPointerDown({100, 500});
      input.FeedPointerUp({100, 500});
    }
  } tap;
  engine->AddInputSource(&tap);
  RunFrames(2);
  engine->RemoveInputSource(&tap);
  EXPECT_FALSE(player->isHold);
  const float speed = player->speed;
  RunSeconds(0.5);
  EXPECT_LT(player->speed, speed) << "released: the racer slows down";
}

TEST_F(PlayerMovementTest, FlyingThresholdAndSpeedVolumes) {
  player->GetTransform().SetPosition({0, 6.0f, 0});
  player->rb->useGravity = false;
  RunFrames(1);
  EXPECT_FALSE(player->isFly) << "exactly 6.0 is not flying";

  auto volume = [&](const char* tag) {
    auto* v = scene().CreateObject(tag);
    v->tag = tag;
    v->layer = Layers::NameToLayer("Checker");
    auto* box = v->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 4, 1};
    return v;
  };
  struct Case {
    const char* tag;
    bool flying;
    float before, after;
  };
  const Case cases[] = {{"IncreaseSpeed", true, 11.5f, 12}, {"IncreaseSpeed", true, 9, 10}, {"IncreaseSpeed", false, 9, 9},
                        {"InclineSpeed", true, 11, 8},      {"InclineSpeed", false, 11, 11}};
  float z = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    auto* v = volume(c.tag);
    const float y = c.flying ? 20.0f : 3.0f;  // above 6 m the racer counts as flying again at once
    v->GetTransform().SetPosition({0, y, z + 2});
    player->GetTransform().SetPosition({0, y, z});
    player->rb->SetVelocity({0, 0, 0});
    player->isFly = c.flying;
    player->speed = c.before;
    RunFrames(2);
    player->GetTransform().SetPosition({0, y, z + 2});  // into the volume
    RunFrames(3);
    EXPECT_FLOAT_EQ(player->speed, c.after);
    z += 20;
  }
}

TEST_F(PlayerMovementTest, TouchingABotKillsItOnce) {
  AudioBackend::ClearRecorded();
  finger.Press(100);
  RunSeconds(5);  // catches the bot 30 m ahead (the bot is not driven: no speed)
  ASSERT_TRUE(bot->isDie);
  EXPECT_EQ(gm->TempKill(), 1);
  EXPECT_FALSE(bot->GetComponent<SphereCollider>()->Enabled());
  EXPECT_EQ(bot->speed, 0);
  int hits = 0;
  for (const auto& e : AudioBackend::Recorded()) hits += e.clip == "Hit";
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(gm->Position(), 1) << "a dead bot counts as behind";
  RunSeconds(3);  // the "Hit" effect has come and gone
  EXPECT_EQ(gm->TempKill(), 1);
}

}  // namespace

namespace {

// Dropping the racer onto a pad ends the race with the pad's multiplier; water only stops it.
TEST_F(PlayerMovementTest, LandingOnAPadScoresAndWaterOnlyStops) {
  struct Case {
    const char* tag;
    int multiply;
    bool ends;
  };
  for (const Case c : {Case{"Water", 0, false}, Case{"Finish", 5, true}}) {
    SCOPED_TRACE(c.tag);
    gm->SetIsGameplay(true);
    gm->SetPosition(3);
    player->rb->SetConstraints(kFreezeRotation);
    auto* pad = scene().CreateObject(c.tag);
    pad->tag = c.tag;
    pad->GetTransform().SetPosition({0, 10, 60});
    pad->AddComponent<BoxCollider>()->size = {6, 0.4f, 6};
    if (c.multiply) pad->AddComponent<Multiplier>()->multiply = c.multiply;
    player->GetTransform().SetPosition({0, 12, 60});
    player->rb->SetVelocity({0, 0, 0});
    RunSeconds(1);
    EXPECT_EQ(player->rb->Constraints(), kFreezeAll);
    EXPECT_LT(glm::length(player->rb->Velocity()), 1e-3f);
    EXPECT_EQ(gm->IsGameplay(), !c.ends);
    if (c.ends) {
      EXPECT_EQ(gm->Multiplier(), 5);
      EXPECT_EQ(gm->Score(), 5 * 600) << "3rd place wins and scores its bonus";
      // Bouncing onto a second pad after the score changes nothing that was scored.
      auto* next = scene().CreateObject("Finish");
      next->tag = "Finish";
      next->GetTransform().SetPosition({0, 20, 80});
      next->AddComponent<BoxCollider>()->size = {6, 0.4f, 6};
      next->AddComponent<Multiplier>()->multiply = 10;
      player->rb->SetConstraints(kFreezeRotation);
      player->GetTransform().SetPosition({0, 22, 80});
      RunSeconds(1);
      EXPECT_EQ(player->rb->Constraints(), kFreezeAll) << "the second pad was reached";
      EXPECT_EQ(gm->Multiplier(), 5);
      EXPECT_EQ(gm->Score(), 5 * 600);
      scene().Destroy(next);
    }
    scene().Destroy(pad);
  }
}

}  // namespace
