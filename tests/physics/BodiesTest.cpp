/*
 * Runs small physics scenes and compares how bodies move with numbers worked out by hand. A test
 * builds its objects with the fixture's helpers, advances time with RunSteps or RunFrames, then
 * reads positions, velocities, raycasts or captured log lines. The expected values rest on a
 * physics step of 0.02 s: 50 steps at 1 m/s make 1 m. Two tests call Reboot() to start each set-up
 * afresh, while the explosion cases share one world and are kept apart by distance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"

using namespace engine;

namespace {

class BodiesTest : public testsupport::PhysicsFixture {};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST_F(BodiesTest, BallSlidesDownATroughMeshAndStaysInIt) {
  auto* slide = Object("Slide", {0, 0, 0});
  slide->SetLayer(Layers::NameToLayer("Ground"));
  slide->AddComponent<MeshFilter>()->mesh = testsupport::Trough(60, 10, 2, 60);
  auto* trough = slide->AddComponent<MeshCollider>();
  trough->SetFriction(1);

  RigidBody* ball = Ball("Ball", {0.8f, 10.5f, 1}, 0.3f);
  // With rotation frozen the ball cannot roll, so friction against the trough alone decides how it
  // slides.
  ball->SetConstraints(kFreezeRotation);
  ball->GetComponent<SphereCollider>()->SetFriction(0.1f);  // wet: slides down the 9.5 degree slope
  ball->SetVelocity({2, 0, 0});  // starts off-centre and swinging across
  float lowest = 1e9f;
  // Stops as soon as the ball nears the end at z = 60. The 1500 frame limit only bounds a ball
  // that gets stuck, which the checks after the loop then report.
  for (int frame = 0; frame < 60 * 25 && ball->Position().z < 59; ++frame) {
    RunFrames(1);
    const Vec3 p = ball->Position();
    // Keeps the height formula within the mesh's length if the ball strays past either end.
    const float z = std::clamp(p.z, 0.0f, 60.0f);
    // Height of the trough's bottom line, falling from 10 at z = 0 to 0 at z = 60. At z = 30 it is
    // 10 * (1 - 0.5) = 5, the height the ray below must find.
    const float floor = 10 * (1 - z / 60);
    ASSERT_LT(std::abs(p.x), 2.0f) << "left the trough at frame " << frame;
    ASSERT_GT(p.y, floor - 0.05f) << "fell through the trough at frame " << frame;
    lowest = std::min(lowest, p.y);
  }
  EXPECT_GT(ball->Position().z, 59.0f) << "reached the bottom end";
  EXPECT_LT(lowest, 1.0f);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 30}, {0, -1, 0}, 50, Layers::GetMask({"Ground"}), &hit));
  EXPECT_EQ(hit.collider, trough);
  EXPECT_NEAR(hit.point.y, 5.0f, 1e-3f);
  EXPECT_NEAR(hit.distance, 15.0f, 1e-3f);
  EXPECT_GT(hit.normal.y, 0.95f);
  // The same ray, but with a mask that leaves out the trough's layer.
  EXPECT_FALSE(Physics::Raycast({0, 20, 30}, {0, -1, 0}, 50, Layers::GetMask({"Racer"})));
}

TEST_F(BodiesTest, LocksHoldAndRelease) {
  RigidBody* body = Ball("Body", {0, 5, 0});
  body->SetConstraints(kFreezePositionY | kFreezeRotation);
  body->AddTorque({0, 0, 50}, ForceMode::Impulse);
  body->SetVelocity({1, 3, 0});
  EXPECT_EQ(body->Velocity(), Vec3(1, 0, 0)) << "locked axes keep no velocity";
  RunSteps(50);
  EXPECT_NEAR(body->Position().y, 5.0f, 1e-5f);
  EXPECT_NEAR(body->Position().x, 1.0f, 0.05f) << "free axes still move";
  EXPECT_LT(glm::length(body->AngularVelocity()), 1e-6f);
  // The absolute value is needed because q and -q are the same rotation. A result near 1 means the
  // body still has its identity orientation.
  EXPECT_GT(std::abs(glm::dot(body->GetTransform().Rotation(), Quat(1, 0, 0, 0))), 1 - 1e-6f);

  body->SetConstraints(kFreezeNone);
  body->AddTorque({0, 0, 1}, ForceMode::VelocityChange);
  RunSteps(25);
  // 25 steps are 0.5 s, so a fall from rest covers 0.5 * 9.81 * 0.25 = 1.23 m. The upward 3 m/s
  // set earlier must not come back on release, or the body would be far above this bound.
  EXPECT_LT(body->Position().y, 5.0f - 0.5f * 9.81f * 0.25f + 0.1f) << "falls once released";
  EXPECT_GT(std::abs(body->AngularVelocity().z), 0.5f);
}

// Explosions: linear fall-off to the radius, full strength at radius 0, straight up at the centre.
TEST_F(BodiesTest, ExplosionChangesVelocityByStrengthAndFallOff) {
  struct Case {
    Vec3 offset;   // body position relative to the centre
    float radius;
    Vec3 expected; // change of velocity for an impulse of 10 on 2 kg
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, 4, {0, 5, 0}},      // at the centre: straight up, full strength
      {{2, 0, 0}, 4, {2.5f, 0, 0}},   // half way: half strength, away from the centre
      {{0, 0, 6}, 0, {0, 0, 5}},      // radius 0: full strength at any distance
      {{5, 0, 0}, 4, {0, 0, 0}},      // outside the radius: nothing
  };
  // Bodies from earlier cases stay in the world, so each case gets its own centre 10 m further
  // along x. Expected change is 10 / 2 * (1 - distance / radius): at 2 m of 4 that is 5 * 0.5 =
  // 2.5.
  for (size_t i = 0; i < cases.size(); ++i) {
    RigidBody* body = Ball("Body" + std::to_string(i), Vec3(10.0f * static_cast<float>(i), 5, 0) + cases[i].offset);
    body->SetMass(2);
    // Without gravity the step below adds no velocity, so what is read after the explosion is the
    // explosion's change alone.
    body->SetUseGravity(false);
    RunSteps(1);  // the body takes its mass
    const Vec3 center(10.0f * static_cast<float>(i), 5, 0);
    body->AddExplosionForce(10, center, cases[i].radius, 0, ForceMode::Impulse);
    // Read without another step: the impulse has to show in the velocity at once.
    const Vec3 dv = body->Velocity();
    EXPECT_NEAR(dv.x, cases[i].expected.x, 1e-4f) << "case " << i;
    EXPECT_NEAR(dv.y, cases[i].expected.y, 1e-4f) << "case " << i;
    EXPECT_NEAR(dv.z, cases[i].expected.z, 1e-4f) << "case " << i;
  }
}

// A 0.1 m ball at 25 m/s moves 0.5 m a step: without sweeping it skips a 0.2 m pad or a mesh wall.
TEST_F(BodiesTest, ContinuousBodiesDoNotPassThroughThinPadsOrWalls) {
  auto wall = std::make_shared<MeshData>();
  wall->positions = {{-3, -3, 10}, {-3, 3, 10}, {3, 3, 10}, {3, -3, 10}};
  // Two triangles make a 6 by 6 m square, wound so that their normals point to -z, towards the
  // oncoming ball.
  wall->indices = {0, 1, 2, 0, 2, 3};
  for (bool meshWall : {false, true}) {
    // The run without sweeping is the control: if that ball were stopped too, the continuous run
    // would prove nothing.
    for (bool continuous : {true, false}) {
      Reboot();
      if (meshWall) {
        Object("Wall", {0, 0, 0})->AddComponent<MeshFilter>()->mesh = wall;
        // Finds the wall because it is the only MeshFilter in the rebooted scene.
        scene().FindObjectOfType<MeshFilter>()->GetObject().AddComponent<MeshCollider>();
      } else {
        StaticBox("Pad", {0, 0, 10.1f}, {6, 6, 0.2f});
      }
      // The start is chosen so that the steps straddle the obstacle. Centres fall at 0.3 + 0.5 *
      // n, so step 19 ends at 9.8 and step 20 at 10.3, while the pad fills 10.0 to 10.2 and the
      // mesh lies at 10.0.
      RigidBody* racer = Ball("Racer", {0, 0, 0.3f}, 0.1f);
      racer->SetUseGravity(false);
      racer->SetContinuous(continuous);
      racer->SetConstraints(kFreezeRotation);
      racer->SetVelocity({0, 0, 25});
      RunSteps(40);
      if (continuous)
        EXPECT_LT(racer->Position().z, 10.0f) << (meshWall ? "mesh wall" : "pad");
      else
        EXPECT_GT(racer->Position().z, 10.2f) << "the set-up must tunnel without sweeping";
    }
  }
}

// Nudges every body with a random sideways impulse of at most 0.05 before each frame and records
// position, then velocity, after it. Random numbers are drawn in the order of `bodies`, so two
// runs match only if that order does. The frame step comes in as a callback because this free
// function cannot reach the fixture.
std::vector<Vec3> Pile(std::function<void()> frame, std::vector<RigidBody*>& bodies, int frames) {
  std::vector<Vec3> trace;
  for (int i = 0; i < frames; ++i) {
    for (RigidBody* b : bodies) b->AddForce({Random::Range(-3.0f, 3.0f) / 60, 0, 0}, ForceMode::Impulse);
    frame();
    for (RigidBody* b : bodies) {
      trace.push_back(b->Position());
      trace.push_back(b->Velocity());
    }
  }
  return trace;
}

TEST_F(BodiesTest, SameSceneAndInputsGiveTheSameTrajectories) {
  std::vector<std::vector<Vec3>> runs;
  for (int run = 0; run < 2; ++run) {
    Reboot();
    // Restarts the random sequence so both runs draw the same impulses.
    Random::InitState(7);
    StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 12; ++i) {
      // The remainders by 3 and 4 give each of the 12 balls its own x and z pair, so the stack
      // topples into many contacts instead of standing as a straight column.
      RigidBody* b = Ball("B" + std::to_string(i), {0.3f * static_cast<float>(i % 3), 1.0f + static_cast<float>(i), 0.1f * static_cast<float>(i % 4)});
      b->GetComponent<SphereCollider>()->SetBounciness(0.3f);
      bodies.push_back(b);
    }
    auto* crate = Object("Crate", {1, 6, 0});
    crate->AddComponent<BoxCollider>()->SetSize({1, 0.5f, 2});
    bodies.push_back(crate->AddComponent<RigidBody>());
    runs.push_back(Pile([this] { RunFrames(1); }, bodies, 240));
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  // Compared exactly, since any tolerance would hide a small divergence. With 13 bodies a frame
  // fills 26 samples: sample 31 is frame 1, body 2, velocity.
  for (size_t i = 0; i < runs[0].size(); ++i) ASSERT_EQ(runs[0][i], runs[1][i]) << "diverged at sample " << i;
}

// Bad input gets one warning naming the object and a safe substitute; nothing turns non-finite.
TEST_F(BodiesTest, BadInputWarnsOnceAndStaysFinite) {
  // Created before the objects so that warnings raised while they are set up are captured too.
  LogCapture log;
  StaticBox("FlatBox", {0, -0.5f, 0}, {10, 0, 10});  // zero height: the default 1 instead
  RigidBody* noMass = Ball("NoMass", {0, 3, 0});
  noMass->SetMass(0);
  auto* negative = Object("NegativeSphere", {2, 3, 0});
  negative->AddComponent<SphereCollider>()->SetRadius(-1);
  negative->AddComponent<RigidBody>();
  auto* empty = Object("EmptyMesh", {0, 0, 0});
  empty->AddComponent<MeshFilter>()->mesh = std::make_shared<MeshData>();
  empty->AddComponent<MeshCollider>();
  auto broken = std::make_shared<MeshData>();
  broken->positions = {{0, 0, 0}, {NAN, 1, 0}, {1, 0, 0}};
  broken->indices = {0, 1, 2};
  auto* nanMesh = Object("NanMesh", {0, 0, 0});
  nanMesh->AddComponent<MeshFilter>()->mesh = broken;
  nanMesh->AddComponent<MeshCollider>();
  RigidBody* pushed = Ball("Pushed", {-2, 3, 0});

  RunSteps(2);
  // Repeats the same two mistakes three times, yet only two warnings are expected below: later
  // repeats must stay silent.
  for (int i = 0; i < 3; ++i) {
    pushed->SetVelocity({NAN, 0, 0});
    pushed->AddForce({0, INFINITY, 0});
  }
  RunSteps(100);

  for (const char* name : {"FlatBox", "NoMass", "NegativeSphere", "EmptyMesh", "NanMesh"}) {
    size_t lines = 0;
    // Counts log lines holding the name in quotes, so one line counts once however often it
    // repeats the name.
    for (const auto& l : log.At(LogLevel::Warning)) lines += l.find(std::string("\"") + name + "\"") != std::string::npos;
    EXPECT_EQ(lines, 1u) << name;
  }
  size_t pushedLines = 0;
  for (const auto& l : log.At(LogLevel::Warning)) pushedLines += l.find("\"Pushed\"") != std::string::npos;
  EXPECT_EQ(pushedLines, 2u) << "one for the velocity, one for the force";
  for (RigidBody* b : scene().FindObjectsOfType<RigidBody>()) {
    EXPECT_TRUE(Finite(b->GetTransform().Position())) << b->GetObject().name;
    // The substitutes show in this height: a flat box given height 1 has its top at -0.5 + 0.5 =
    // 0, and a sphere resting on it at 0.5 has radius 0.5, including the one that was given -1.
    EXPECT_NEAR(b->GetTransform().Position().y, 0.5f, 0.05f) << b->GetObject().name << " rests on the box";
  }
}

}  // namespace
