/*
 * Runs the player and the bots on a level built in code: a flat strip, one player, one bot ahead
 * and six behind. A scripted finger supplies the input, frames are run, and the tests read back
 * speed, velocity, rank, score and contacts. Most cases place the racers by hand and clear their
 * velocity, so that one rule acts at a time. BotTest reuses the level for the bots' own behaviour.
 * GameManager's gameplay flag decides whether a contact or an overtaking counts, so many tests run
 * the same scene with it off and on.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "ScriptedFinger.h"
#include "engine/audio/AudioBackend.h"
#include "engine/loop/Analytics.h"
#include "engine/loop/Application.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "race/EnemyMovement.h"
#include "race/LevelController.h"
#include "race/Multiplier.h"
#include "race/PlayerMovement.h"
#include "race/RankText.h"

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
    // The engine is given a pointer to the fixture's finger, so a test steers by calling Press,
    // MoveTo and Release between frames.
    engine->AddInputSource(&finger);
    gm = scene().CreateObject("GameManager")->AddComponent<GameManager>();
    auto* root = scene().CreateObject("Level");
    level = root->AddComponent<LevelController>();

    auto* ground = scene().CreateObject("Ground", &root->GetTransform());
    ground->tag = "Ground";
    ground->SetLayer(Layers::NameToLayer("Ground"));
    ground->GetTransform().SetPosition({0, -0.5f, 100});
    // The top of the strip is at y 0 and it runs from z -20 to 220. A racer of radius 0.4 placed
    // at y 0.45 therefore starts just above it.
    ground->AddComponent<BoxCollider>()->SetSize({20, 1, 240});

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
    // Init comes after all racers are in the hierarchy; the enemies list that BotTest reads is
    // filled from them.
    level->Init();
    AudioManager* audio = AudioManager::Instance();
    audio->StartRoutine(audio->Preload());
    // Limited to 600 frames, so a clip that never loads cannot hang the setup.
    for (int i = 0; i < 600 && !audio->Clip(BGM::BGM); ++i) RunFrames(1);  // the music is the last clip to load
    // Switched on last, so that the frames spent on loading the sounds are not part of the race.
    gm->SetIsGameplay(true);
  }

  // Builds a racer as a root with a "Body" child. The tag, layer, collider, rigid body and
  // movement script all sit on the body, so contacts find them together. The returned component is
  // the body's: its Parent() is the racer's root, where the tests hang labels, checkers and the
  // visible model.
  template <class T>
  T* MakeRacer(SceneObject* level, const char* tag, Vec3 at) {
    auto* root = scene().CreateObject(tag, &level->GetTransform());
    root->GetTransform().SetLocalPosition(at);
    auto* body = scene().CreateObject("Body", &root->GetTransform());
    body->tag = tag;
    body->SetLayer(Layers::NameToLayer("Racer"));
    body->AddComponent<SphereCollider>()->SetRadius(0.4f);
    auto* rb = body->AddComponent<RigidBody>();
    // Rotation is locked so that the sphere slides instead of rolling. A knocked-off bot or a
    // landing changes these constraints, and the tests read them to see which has happened.
    rb->SetConstraints(kFreezeRotation);
    rb->SetContinuous(true);
    return body->AddComponent<T>();
  }
};

TEST_F(PlayerMovementTest, HoldingSpeedsUpAndReleasingSlowsDownWithinBounds) {
  finger.Press(100);
  // From 9 the speed reaches 9 + 2 * 1 = 11 after one second, and the next second would give 13
  // but for the cap. Released, it falls by 4 * 0.5 to 10, and one more second would give 6 but for
  // minSpeed.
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
  // The speed is put outside the bounds by hand to show which of them applies: the lower one while
  // released, the upper one while held.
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
  // Two readings one frame apart give the fall gained in that frame. It has to exceed diveSpeed,
  // and may exceed it by no more than 0.05 s of gravity, about 0.49.
  const float perFrame = vyBefore - player->rb->Velocity().y;
  EXPECT_GT(perFrame, 0.25f) << "diveSpeed per frame on top of gravity";
  EXPECT_LT(perFrame, 0.25f + 9.81f * 0.05f);
  EXPECT_TRUE(player->isFly) << "above 6 m";

  // The finger stays down, so the finish flag is the one thing that changes, and the loss of
  // height speed must drop back to gravity's share.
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
  // deltaPos is the old finger position minus the new one, 100 - 140 = -40, so a move to the right
  // is negative although it pushes the racer toward +x.
  EXPECT_FLOAT_EQ(player->deltaPos, -40);
  RunFrames(1);
  EXPECT_FLOAT_EQ(player->deltaPos, 0) << "a finger held still gives no force";
  // The first pass repeats 140 and adds nothing; the other 19 move the finger on by 10 pixels
  // each, to 330.
  for (int i = 0; i < 20; ++i) {
    finger.MoveTo(140 + 10.0f * i);
    RunFrames(1);
  }
  const float x = player->GetTransform().Position().x;
  EXPECT_GT(x, 0.1f);
  EXPECT_LE(x, 1.3f);
  // Set beyond the lane's edge directly, so that the clamp is tested without depending on the
  // steering force.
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
    // Finger movement is scaled to a width of 1080. On 360 pixels the swipe is 90 pixels and
    // counts threefold, on 1440 it is 360 and counts 0.75: both give 270.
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
  // From 9, one second of holding gives about 11. A press missed during the countdown would leave
  // the speed falling instead.
  RunSeconds(1.0);
  EXPECT_TRUE(player->isHold) << "the finger already down counts from the first live frame";
  EXPECT_GT(player->speed, 10.5f);
  finger.Release();
  RunFrames(1);
  EXPECT_FALSE(player->isHold);

  // Down and up within one frame: a tap, which must not leave the racer held.
  struct Tap final : InputSource {
    // Pump is called again on later frames, so the flag limits the source to a single tap.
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
  // The tap source is a local and the engine holds its address, so it has to be taken out before
  // the test returns.
  engine->RemoveInputSource(&tap);
  EXPECT_FALSE(player->isHold);
  const float speed = player->speed;
  RunSeconds(0.5);
  EXPECT_LT(player->speed, speed) << "released: the racer slows down";
}

TEST_F(PlayerMovementTest, FlyingThresholdAndSpeedVolumes) {
  player->GetTransform().SetPosition({0, 6.0f, 0});
  // Without gravity the racer keeps exactly the height it is given, which a test of the 6.0 limit
  // depends on.
  player->rb->SetUseGravity(false);
  RunFrames(1);
  EXPECT_FALSE(player->isFly) << "exactly 6.0 is not flying";
  player->GetTransform().SetPosition({0, 6.05f, 0});
  RunFrames(1);
  EXPECT_TRUE(player->isFly) << "just above it is";

  // Makes a trigger box, so the racer passes through it and only the tag decides what happens.
  auto volume = [&](const char* tag) {
    auto* v = scene().CreateObject(tag);
    v->tag = tag;
    v->SetLayer(Layers::NameToLayer("Checker"));
    auto* box = v->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({4, 4, 1});
    return v;
  };
  struct Case {
    const char* tag;
    bool flying;
    float before, after;
  };
  // In flight IncreaseSpeed adds 1 up to maxSpeed: 9 becomes 10, and 11.5 stops at 12.
  // InclineSpeed takes 11 down to 8, the player's minSpeed. A racer that is not flying keeps its
  // speed in both.
  const Case cases[] = {{"IncreaseSpeed", true, 11.5f, 12}, {"IncreaseSpeed", true, 9, 10}, {"IncreaseSpeed", false, 9, 9},
                        {"InclineSpeed", true, 11, 8},      {"InclineSpeed", false, 11, 11}};
  float z = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    auto* v = volume(c.tag);
    // 3 m is below the flying limit and also beyond the reach of the ground ray, so the slowdown
    // on the ground cannot blur the result.
    const float y = c.flying ? 20.0f : 3.0f;  // above 6 m the racer counts as flying again at once
    v->GetTransform().SetPosition({0, y, z + 2});
    player->GetTransform().SetPosition({0, y, z});
    player->rb->SetVelocity({0, 0, 0});
    player->isFly = c.flying;
    player->speed = c.before;
    RunFrames(2);
    // The racer spends two frames outside the volume first, so that this move makes it enter.
    player->GetTransform().SetPosition({0, y, z + 2});  // into the volume
    RunFrames(3);
    EXPECT_FLOAT_EQ(player->speed, c.after);
    // Earlier volumes stay in the scene, so each case takes place 20 m further on.
    z += 20;
  }
}

TEST_F(PlayerMovementTest, TouchingABotKillsItOnce) {
  // Sounds recorded earlier would be counted in the check for a single "Hit" at the end.
  AudioBackend::ClearRecorded();
  finger.Press(100);
  RunSeconds(5);  // catches the bot 30 m ahead (the bot is not driven: no speed)
  ASSERT_TRUE(bot->isDie);
  EXPECT_EQ(gm->TempKill(), 1);
  EXPECT_FALSE(bot->GetComponent<SphereCollider>()->Enabled());
  EXPECT_EQ(bot->speed, 0);
  EXPECT_EQ(bot->rb->Constraints(), kFreezeNone) << "a knocked-off bot is a free body";
  EXPECT_EQ(gm->Position(), 1) << "a dead bot counts as behind";

  // The dead bot lands back in the player's way with its collider on: touching it again does nothing.
  RunSeconds(0.5);
  const Vec3 p = player->GetTransform().Position();
  bot->GetTransform().SetPosition({p.x, 0.45f, p.z + 3});
  bot->rb->SetVelocity({0, 0, 0});
  bot->rb->SetConstraints(kFreezeAll);
  bot->GetComponent<SphereCollider>()->SetEnabled(true);
  RunSeconds(1);
  // Makes sure that the second contact had its chance; if the player had stopped short, the checks
  // below would prove nothing.
  ASSERT_GT(player->GetTransform().Position().z, p.z + 2) << "the player ran into it";
  EXPECT_EQ(gm->TempKill(), 1);
  EXPECT_TRUE(bot->GetComponent<SphereCollider>()->Enabled()) << "its collider is not touched again";
  int hits = 0;
  for (const auto& e : AudioBackend::Recorded()) hits += e.clip == "Hit";
  EXPECT_EQ(hits, 1);
}

// Kills need a live race and a player short of the finish line.
TEST_F(PlayerMovementTest, KillsOnlyDuringTheRaceBeforeTheFinishLine) {
  struct Case {
    bool live, pastFinishLine, kills;
  };
  // The case with the kill comes last: a dead bot is not brought back, so it could not serve for
  // another case.
  for (const Case c : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
    SCOPED_TRACE(testing::Message() << "live " << c.live << " past the finish line " << c.pastFinishLine);
    gm->SetIsGameplay(c.live);
    player->isFinish = c.pastFinishLine;
    bot->GetTransform().SetPosition({0, 0.45f, 30});
    bot->rb->SetVelocity({0, 0, 0});
    player->GetTransform().SetPosition({0, 0.45f, 27});
    // The velocity is set by hand so that the player heads for the bot even when no race is live.
    // From z 27 to 30, less the two radii of 0.4, it has 2.2 m to cover.
    player->rb->SetVelocity({0, 0, 9});
    RunSeconds(0.8);
    EXPECT_EQ(bot->isDie, c.kills);
    EXPECT_EQ(gm->TempKill(), c.kills ? 1 : 0);
    EXPECT_EQ(bot->GetComponent<SphereCollider>()->Enabled(), !c.kills);
  }
}

// The ground is whatever the 1 m ray straight down hits on the racer's ground
// layers: released there, the racer slows; in the air its speed stays.
TEST_F(PlayerMovementTest, GroundedWithinOneMetreOfTheGround) {
  struct Case {
    float height;
    bool grounded;
  };
  // Gravity is off, so the racer hangs at the height under test for the whole half second.
  player->rb->SetUseGravity(false);
  for (const Case c : {Case{0.45f, true}, Case{0.95f, true}, Case{1.1f, false}, Case{3, false}}) {
    SCOPED_TRACE(c.height);
    player->GetTransform().SetPosition({0, c.height, 10});
    player->rb->SetVelocity({0, 0, 0});
    player->speed = 11;
    RunSeconds(0.5);
    EXPECT_EQ(player->IsGrounded(), c.grounded);
    // No finger is down, so half a second on the ground takes 4 * 0.5 off 11 and leaves 9. Out of
    // the ray's reach the 11 remains.
    EXPECT_NEAR(player->speed, c.grounded ? 9 : 11, 0.05);
  }
}

// Moving the finger pushes the racer the same way, harder the further it moves; not past the finish line.
TEST_F(PlayerMovementTest, SteeringFollowsTheFingerUntilTheFinishLine) {
  struct Case {
    float move;  // pixels per frame, + is to the right
    bool pastFinishLine;
  };
  // Swipes for six frames and returns how far the racer moved sideways. Each run starts from x -1
  // at rest and ends released, so the four results can be compared with one another.
  auto drift = [&](const Case& c) {
    player->isFinish = c.pastFinishLine;
    player->GetTransform().SetPosition({-1.0f, 0.45f, 10});
    player->rb->SetVelocity({0, 0, 0});
    float x = 100;
    finger.Press(x);
    RunFrames(1);
    for (int i = 0; i < 6; ++i) {
      finger.MoveTo(x += c.move);
      RunFrames(1);
    }
    const float moved = player->GetTransform().Position().x + 1.0f;
    finger.Release();
    RunFrames(1);
    return moved;
  };
  // The last run repeats the fast swipe with the finish flag set, so that flag alone accounts for
  // the difference.
  const float slow = drift({4, false}), fast = drift({8, false}), left = drift({-4, false}), after = drift({8, true});
  EXPECT_GT(slow, 0.005f);
  EXPECT_NEAR(fast / slow, 2, 0.2) << "in proportion to the finger's movement";
  EXPECT_NEAR(left, -slow, 0.2f * slow) << "to the left alike";
  EXPECT_NEAR(after, 0, 1e-4f) << "no steering past the finish line";
}

TEST_F(PlayerMovementTest, LaneClampUnlessInVideoMode) {
  struct Case {
    float x;
    bool video;
    float expected;
  };
  // Both edges are tried, then a position inside the lane that must not move, then one beyond the
  // edge that video mode leaves alone.
  const Case cases[] = {{2.0f, false, 1.3f}, {-2.0f, false, -1.3f}, {1.2f, false, 1.2f}, {2.0f, true, 2.0f}};
  for (const Case& c : cases) {
    gm->isVideo = c.video;
    player->GetTransform().SetPosition({c.x, 0.45f, 10});
    player->rb->SetVelocity({0, 0, 0});
    RunFrames(1);
    EXPECT_NEAR(player->GetTransform().Position().x, c.expected, 0.01f) << c.x << " video " << c.video;
  }
}

// Passing a bot moves its checker volume behind it and re-ranks the player; only while racing.
TEST_F(PlayerMovementTest, PassingABotsCheckerFlipsItAndReRanks) {
  auto* checker = scene().CreateObject("Checker", bot->GetTransform().Parent());
  checker->tag = "PositionChecker";
  checker->SetLayer(Layers::NameToLayer("Checker"));
  auto* box = checker->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  // The box is 4 m wide, so a player in the other lane still passes through it.
  box->SetSize({4, 2, 0.2f});
  bot->positionChecker = &checker->GetTransform();
  // posOffset is the checker's distance in front of the bot, so turning its sign puts the volume
  // behind it.
  bot->posOffset = 1.5f;
  // The bot at x 1 and the player at x -1 are 2 m apart, more than the two radii together, so the
  // player can pass without a contact.
  bot->GetTransform().SetPosition({1.0f, 0.45f, 30});
  auto pass = [&](bool live) {
    gm->SetIsGameplay(live);
    // Eighth is a wrong rank on purpose: if it is still there after the pass, no new ranking was
    // made.
    gm->SetPosition(8);
    player->GetTransform().SetPosition({-1.0f, 0.45f, 25});
    player->rb->SetVelocity({0, 0, 9});
    RunSeconds(1.2);
    ASSERT_GT(player->GetTransform().Position().z, 32) << "past the bot, in the other lane";
    ASSERT_FALSE(bot->isDie);
  };
  // The pass without a race goes first, because the live one turns posOffset to -1.5 for good.
  pass(false);
  EXPECT_FLOAT_EQ(bot->posOffset, 1.5f) << "not before the race";
  EXPECT_EQ(gm->Position(), 8);
  pass(true);
  EXPECT_FLOAT_EQ(bot->posOffset, -1.5f);
  EXPECT_EQ(gm->Position(), 1);
  EXPECT_EQ(bot->rank, 2) << "the bot is re-ranked behind the player";
  RunFrames(1);
  EXPECT_NEAR(checker->GetTransform().Position().z, bot->GetTransform().Position().z - 1.5f, 1e-3)
      << "the checker now waits behind the bot";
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
    // The landing of the previous case has frozen the body, and a frozen racer would not fall onto
    // the next pad.
    player->rb->SetConstraints(kFreezeRotation);
    auto* pad = scene().CreateObject(c.tag);
    pad->tag = c.tag;
    pad->GetTransform().SetPosition({0, 10, 60});
    pad->AddComponent<BoxCollider>()->SetSize({6, 0.4f, 6});
    if (c.multiply) pad->AddComponent<Multiplier>()->multiply = c.multiply;
    // The top of the pad is at 10.2, so the racer falls 12 - 0.4 - 10.2 = 1.4 m, which takes
    // little more than half a second of the one allowed.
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
      next->AddComponent<BoxCollider>()->SetSize({6, 0.4f, 6});
      next->AddComponent<Multiplier>()->multiply = 10;
      // The first landing froze the racer in place, so it has to be freed to reach the second pad
      // at all.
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

// Ranks 1 to 3 win, 4 to 8 lose: the result is sent at once.
TEST_F(PlayerMovementTest, APadLandingFromThirdWinsAndFromFourthLoses) {
  struct Case {
    int position;
    const char* event;
  };
  for (const Case c : {Case{3, "level_end"}, Case{4, "level_fail"}}) {
    // Cleared for each case, so that the single event expected below can come only from this
    // landing.
    Analytics::Clear();
    gm->SetIsGameplay(true);
    gm->SetPosition(c.position);
    player->rb->SetConstraints(kFreezeRotation);
    auto* pad = scene().CreateObject("Pad");
    pad->tag = "Finish";
    pad->GetTransform().SetPosition({0, 10, 60});
    pad->AddComponent<BoxCollider>()->SetSize({6, 0.4f, 6});
    pad->AddComponent<Multiplier>()->multiply = 2;
    player->GetTransform().SetPosition({0, 12, 60});
    player->rb->SetVelocity({0, 0, 0});
    // Long enough to land and short of the wait before the result screen: the event is sent by the
    // finish itself.
    RunSeconds(1);
    ASSERT_EQ(Analytics::Events().size(), 1u) << c.position;
    EXPECT_EQ(Analytics::Events()[0].name, c.event) << c.position;
    scene().Destroy(pad);
    RunFrames(1);
  }
}

// Falling onto the ground: the visible body pitches with the fall, and the flight ends on landing.
TEST_F(PlayerMovementTest, LandingOnGroundEndsTheFlight) {
  auto* look = scene().CreateObject("Look", player->GetTransform().Parent());
  player->followed = &look->GetTransform();
  player->GetTransform().SetPosition({0, 3, 10});
  player->rb->SetVelocity({0, -6, 2});
  // Set by hand because a start at 3 m is below the flying limit and would not raise the flag. The
  // landing has to clear it.
  player->isFly = true;
  RunFrames(2);
  const Vec3 u = glm::normalize(player->rb->Velocity());
  EXPECT_LT(u.y, -0.8f);
  // The pitch is -40 times the vertical part of the unit velocity. At the starting velocity of (0,
  // -6, 2) that part is about -0.95, which gives some 38° nose down.
  EXPECT_NEAR(look->GetTransform().EulerAngles().x, -40 * u.y, 0.5f) << "nose down while falling";
  RunSeconds(1);
  EXPECT_FALSE(player->isFly);
}

}  // namespace

namespace {

// The bots in the same hand-built level: the other six are moved into the open as needed.
class BotTest : public PlayerMovementTest {
 protected:
  std::vector<EnemyMovement*> bots;
  void SetUp() override {
    PlayerMovementTest::SetUp();
    // The base setup has run Init by now, so the list is complete. Its first entry is the bot
    // placed 30 m ahead.
    for (auto& e : level->enemies) bots.push_back(e.Get());
  }
  /// A label holder and label, as the level templates give every bot.
  void Label(EnemyMovement* b) {
    auto* holder = scene().CreateObject("Label", b->GetTransform().Parent());
    b->followPosition = holder->AddComponent<RectTransform>();
    b->position = holder->AddComponent<Text>();
  }
  /// A checker volume `offset` ahead of `b`, across both lanes.
  SceneObject* Checker(EnemyMovement* b, float offset) {
    auto* checker = scene().CreateObject("Checker", b->GetTransform().Parent());
    checker->tag = "PositionChecker";
    checker->SetLayer(Layers::NameToLayer("Checker"));
    auto* box = checker->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({4, 2, 0.2f});
    b->positionChecker = &checker->GetTransform();
    b->posOffset = offset;
    // Put in place at once, so that the volume does not start at its parent's origin and touch a
    // racer there.
    checker->GetTransform().SetPosition(b->GetTransform().Position() + Vec3(0, 0, offset));
    return checker;
  }
  void Place(EnemyMovement* b, Vec3 at, float speed) {
    b->GetTransform().SetPosition(at);
    // The old velocity is cleared, so that the motion from an earlier case does not carry over
    // into this one.
    b->rb->SetVelocity({0, 0, 0});
    b->speed = speed;
  }
};

TEST_F(BotTest, ALiveBotRunsInItsLaneEvenInVideoModeADeadOneIsLeftToThePhysics) {
  struct Case {
    bool dead, video;
    float x, expectedX;
  };
  // Video mode frees the player from the lane but not a bot: -2.0 still ends at -1.3. The dead bot
  // stays at 2.0, and its case is last because it cannot be revived.
  const Case cases[] = {{false, false, 2.0f, 1.3f}, {false, true, -2.0f, -1.3f}, {false, false, 0.5f, 0.5f},
                        {true, false, 2.0f, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dead " << c.dead << " video " << c.video << " x " << c.x);
    gm->isVideo = c.video;
    if (c.dead) {
      bot->Die(bot->GetTransform().Position());
      RunFrames(3);
    }
    Place(bot, {c.x, 0.45f, 40}, c.dead ? 0 : 7);
    RunFrames(1);
    EXPECT_NEAR(bot->GetTransform().Position().x, c.expectedX, 0.05f);
    if (!c.dead) {
      RunFrames(20);
      EXPECT_NEAR(bot->rb->Velocity().z, 7, 0.2f) << "driven at its own speed";
    }
  }
  Place(bots[1], {0, 5, 80}, 7);  // in the air the forward speed is the physics' own
  RunFrames(10);
  EXPECT_NEAR(bots[1]->rb->Velocity().z, 0, 0.05f);
}

TEST_F(BotTest, AKnockedOffBotIsFreedStoppedBlownUpAndShowsTheHitWhereItWasStruck) {
  Label(bot);
  Checker(bot, 0.5f);
  Place(bot, {0, 0.45f, 40}, 7);
  RunFrames(10);
  // Chosen away from the middle of the body, so that an effect placed at the bot instead of the
  // contact point would be noticed.
  const Vec3 struck{0.3f, 0.6f, 39.6f};
  bot->Die(struck);
  EXPECT_TRUE(bot->isDie);
  EXPECT_EQ(bot->speed, 0);
  EXPECT_EQ(bot->rb->Constraints(), kFreezeNone);
  RunFrames(6);
  EXPECT_GT(bot->rb->Velocity().y, 10) << "blown up hard";
  SceneObject* hit = testsupport::FindNamed(scene(), "Hit");
  ASSERT_TRUE(hit);
  EXPECT_LT(glm::length(hit->GetTransform().Position() - struck), 1e-4f);
  // This reference turns null when the effect is destroyed, so the checks below can tell its end
  // without another search by name.
  Ref<SceneObject> alive = hit;
  // Its checker and label keep following the falling body.
  const Vec3 body = bot->GetTransform().Position();
  EXPECT_GT(body.y, 1.0f);
  // The bot tumbles once its rotation is free, so both offsets are checked in world axes: the
  // checker 0.5 ahead, the label 0.7 above.
  EXPECT_LT(glm::length(bot->positionChecker->Position() - (body + Vec3(0, 0, 0.5f))), 1e-4f);
  EXPECT_LT(glm::length(bot->followPosition->GetTransform().Position() - (body + Vec3(0, 0.7f, 0))), 1e-4f);
  RunSeconds(1.8);
  EXPECT_TRUE(alive) << "a 2 s effect";
  RunSeconds(0.4);
  EXPECT_FALSE(alive);
}

TEST_F(BotTest, JitterPushesBothWaysAlike) {
  // The bots stand 8 m apart and share one speed, so they do not push one another and the sideways
  // movement is their own.
  for (size_t i = 0; i < bots.size(); ++i) Place(bots[i], {0, 0.45f, 40 + 8.0f * i}, 8);
  double sum = 0, widest = 0;
  int samples = 0;
  for (int frame = 0; frame < 240; ++frame) {
    RunFrames(1);
    for (EnemyMovement* b : bots) {
      const double x = b->GetTransform().Position().x;
      sum += x;
      widest = std::max(widest, std::abs(x));
      ++samples;
    }
  }
  EXPECT_GT(widest, 0.3) << "the bots wander";
  // 240 frames of seven bots give 1680 samples. A push to one side would carry the mean toward the
  // lane's edge at 1.3.
  EXPECT_LT(std::abs(sum / samples), 0.4) << "with no side preferred";
}

TEST_F(BotTest, APadStopsABotWaterDoesNot) {
  struct Case {
    const char* tag;
    bool stops;
  };
  for (const Case c : {Case{"Water", false}, Case{"Finish", true}}) {
    SCOPED_TRACE(c.tag);
    auto* pad = scene().CreateObject(c.tag);
    pad->tag = c.tag;
    pad->GetTransform().SetPosition({0, 10, 100});
    pad->AddComponent<BoxCollider>()->SetSize({6, 0.4f, 6});
    pad->AddComponent<Multiplier>();
    // The bot falls 11 - 0.4 - 10.2 = 0.4 m to the pad's top, about 0.3 s, so it has landed well
    // before the check.
    Place(bot, {0, 11, 100}, 7);
    RunSeconds(0.6);
    EXPECT_EQ(bot->rb->Constraints() == kFreezeAll, c.stops);
    // In spite of its name the Water_Drop effect belongs to the landing on a "Finish" pad;
    // touching "Water" must not show it.
    EXPECT_EQ(testsupport::FindNamed(scene(), "Water_Drop") != nullptr, c.stops);
    scene().Destroy(pad);
    bot->rb->SetConstraints(kFreezeRotation);
    RunFrames(1);
  }
}

// A bot over the line counts ahead of the player, wherever it is; its label goes.
TEST_F(BotTest, ABotOverTheFinishLineCountsAheadOfThePlayer) {
  Label(bot);
  auto* line = scene().CreateObject("FinishLine");
  line->tag = "FinishLine";
  line->SetLayer(Layers::NameToLayer("Checker"));
  line->GetTransform().SetPosition({0, 1, 45});
  auto* box = line->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize({6, 4, 0.5f});
  Place(bot, {0, 0.45f, 42}, 9);
  // At 9 m/s the bot covers about 7 m from z 42, enough to cross the line at 45.
  RunSeconds(0.8);
  ASSERT_TRUE(bot->isFinish);
  EXPECT_FALSE(bot->followPosition->GetObject().ActiveSelf());
  bot->GetTransform().SetPosition({0, 0.45f, -100});  // far behind the player now
  // The other bots are behind the player, so second place can come only from the finished bot,
  // though it now stands at z -100.
  EXPECT_EQ(level->Position(), 2);
}

// A bot overtaking another through its checker rewrites both labels and moves no checker.
TEST_F(BotTest, ABotPassingAnotherRelabelsBothOnlyDuringTheRace) {
  EnemyMovement* slow = bots[0];
  EnemyMovement* fast = bots[1];
  Label(slow);
  Label(fast);
  // The slow bot alone has a checker, so the fast one entering it is the single event that can
  // rewrite the labels.
  Checker(slow, 1.0f);
  auto pass = [&](bool live) {
    gm->SetIsGameplay(live);
    // Empty texts show whether a label was written during this pass or left over.
    slow->position->text = fast->position->text = "";
    Place(slow, {1.0f, 0.45f, 60}, 3);
    // The fast bot starts 6 m back and gains 9 m each second, so after one second it is about 3 m
    // in front.
    Place(fast, {-1.0f, 0.45f, 54}, 12);
    // Without a live race it is pushed by hand, so that it still goes through the checker.
    if (!live) fast->rb->SetVelocity({0, 0, 12});
    RunSeconds(1.0);
    ASSERT_GT(fast->GetTransform().Position().z, slow->GetTransform().Position().z + 1.5f);
  };
  pass(false);
  EXPECT_EQ(slow->position->text, "");
  pass(true);
  EXPECT_EQ(slow->position->text, RankText(slow->rank));
  EXPECT_EQ(fast->position->text, RankText(fast->rank));
  EXPECT_FLOAT_EQ(slow->posOffset, 1.0f) << "only the player flips a checker";
}

// A knock-off or a pass moves every racer behind it up, and every label shows it.
TEST_F(BotTest, EveryBotsLabelFollowsAKnockOffAndAPass) {
  ASSERT_EQ(bots[0], bot);  // the one 30 m ahead of the player
  EnemyMovement* ahead[] = {bots[1], bots[2], bots[3]};
  for (int i = 0; i < 3; ++i) {
    Label(ahead[i]);
    // They stand at z 90, 80 and 70 with speed 0, which makes them first, second and third and
    // keeps that order.
    Place(ahead[i], {2.0f * i - 2, 0.45f, 90.0f - 10 * i}, 0);
  }
  Label(bot);
  // Called on one bot, this ranks the field and refreshes the other labels too, as the check on
  // ahead[2] shows.
  bot->Position();
  ASSERT_EQ(ahead[2]->position->text, "3RD");
  ASSERT_EQ(bot->position->text, "4TH");
  finger.Press(100);
  // In 5 s the player reaches z 58 at most: past the bot at 30, still short of the three ahead,
  // whose ranks must therefore stay 1 to 3.
  RunSeconds(5);  // the player catches the bot and knocks it off
  ASSERT_TRUE(bot->isDie);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ahead[i]->position->text, RankText(i + 1)) << "bot " << i;
  ahead[0]->Die(ahead[0]->GetTransform().Position());
  // The fallen leader counts as behind, which makes ahead[1] first. The check is on ahead[2],
  // whose own method was not called.
  ahead[1]->Position();  // a pass further up the slide
  EXPECT_EQ(ahead[2]->position->text, "2ND") << "the bot behind the fallen leader moved up";
}

}  // namespace
