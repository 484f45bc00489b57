/*
 * Requests effects from ParticleManager and follows each instance from its creation to its
 * removal. A StepCounter counts physics steps while a Watcher looks at the scene from inside
 * Update, so the tests can state on which step an instance appears, reaches its position and goes.
 * Other tests check world and parent-relative placement, lifetimes under a stopped clock,
 * overlapping requests, a missing effect and where the particles really are. Instances are found
 * by name, so leftovers from one case would disturb the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "GameFixture.h"
#include "engine/loop/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Log.h"

using namespace engine;
using testsupport::FindNamed;

namespace {

// Runs `look` in its Update hook.
class Watcher : public Component {
 public:
  std::function<void()> look;
  void Update() override {
    // With no function set the watcher does nothing, which lets one instance serve the whole
    // fixture.
    if (look) look();
  }
};

// One physics step per frame (0.02 s), so a step count is also a frame count.
class ParticleManagerTest : public testsupport::GameFixture {
 protected:
  testsupport::StepCounter* clock = nullptr;
  Watcher* watcher = nullptr;
  ParticleManager* particles = nullptr;
  SceneObject* parent = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    EngineConfig config;
    config.fixedDt = Clocks::kFixedStep;
    // The objects below are created after the reboot so that they belong to the scene it leaves
    // running.
    Reboot(config);
    clock = scene().CreateObject("Clock")->AddComponent<testsupport::StepCounter>();
    watcher = scene().CreateObject("Watcher")->AddComponent<Watcher>();
    particles = ParticleManager::Instance();
    parent = scene().CreateObject("Racer");
    // The parent is away from the origin and turned by 90°, so a world position mistaken for a
    // local one lands somewhere else and fails the checks.
    parent->GetTransform().SetPosition({5, 1, 40});
    parent->GetTransform().SetEulerAngles({0, 90, 0});
  }
};

enum class Variant { PositionRotation, Position, PositionUnderParent, ParentOnly };

// When, in physics steps after the request, an effect appears, stands at its
// position and goes. A wait of 0 s ends in the step it starts; 0.001 s likewise.
TEST_F(ParticleManagerTest, EachPlacementAppearsMovesAndGoesOnItsStep) {
  struct Case {
    Variant variant;
    const char* effect;
    float time;
    int created, placed, destroyed;  // -1: never
  };
  // Read the first row as: created on step 2, moved to the requested point on step 3, destroyed on
  // step 4. ParentOnly takes no position, so it is never seen at the point. With a parent alone, a
  // time of 0 means the effect is not removed at all, while 0.001 s removes it on step 3.
  const Case cases[] = {
      {Variant::PositionRotation, "Hit", 0, 2, 3, 4},
      {Variant::Position, "Hit", 0, 2, 3, 4},
      {Variant::PositionUnderParent, "Hit", 0, 2, 3, 4},
      {Variant::ParentOnly, "ConfettiDirect", 0.001f, 2, -1, 3},
      {Variant::ParentOnly, "ConfettiDirect", 0, 2, -1, -1},
  };
  const Vec3 at{-1, 6, 12};
  const Quat turn = EulerToQuat({0, 0, 45});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << static_cast<int>(c.variant) << " time " << c.time);
    // The counter keeps running through all cases, so each one measures from its own start.
    const long long start = clock->steps;
    switch (c.variant) {
      case Variant::PositionRotation: particles->StartParticle(c.effect, at, turn, c.time); break;
      case Variant::Position: particles->StartParticle(c.effect, at, c.time); break;
      case Variant::PositionUnderParent: particles->StartParticle(c.effect, at, c.time, &parent->GetTransform()); break;
      case Variant::ParentOnly: particles->StartParticle(c.effect, c.time, &parent->GetTransform()); break;
    }
    std::optional<long long> created, placed, destroyed;
    // This reference turns null once the object is destroyed, which is how the loop below notices
    // the removal.
    Ref<SceneObject> fx;
    // Looked at in Update, between the physics steps and the timed waits of each frame.
    watcher->look = [&] {
      const long long step = clock->steps - start;
      // The lookup by name stops after the first find; from then on fx follows that one instance.
      if (!created && (fx = FindNamed(scene(), c.effect))) created = step;
      if (fx && !placed && glm::length(fx->GetTransform().Position() - at) < 1e-4f) placed = step;
      // Once the instance has been seen at its point, it must still be there on each later look.
      if (fx && c.variant != Variant::PositionRotation && c.variant != Variant::ParentOnly && placed) {
        EXPECT_LT(glm::length(fx->GetTransform().Position() - at), 1e-4f) << "stays where it was put";
      }
    };
    for (int frame = 0; frame < 20; ++frame) {
      RunFrames(1);
      // Removal is checked after the frame rather than in the watcher, because timed waits end
      // after Update: an instance can be alive for the watcher and gone by the end of the same
      // frame.
      if (created && !fx && !destroyed) destroyed = clock->steps - start;
    }
    // The function holds references to locals of this loop pass, so it is dropped before the
    // ASSERT below can leave the test.
    watcher->look = nullptr;
    ASSERT_TRUE(created);
    EXPECT_EQ(*created, c.created);
    EXPECT_EQ(placed.value_or(-1), c.placed);
    EXPECT_EQ(destroyed.value_or(-1), c.destroyed);
    // An effect without an end would be found by name in a later case, so it is removed here.
    if (fx) scene().Destroy(fx.Get());
    RunFrames(1);
  }
}

// Where each placement puts the instance, looked at while it is alive.
TEST_F(ParticleManagerTest, PlacementsSetWorldPoseOrKeepTheTemplatesUnderTheParent) {
  const Vec3 at{-1, 6, 12};
  const Quat turn = EulerToQuat({0, 0, 45});
  particles->StartParticle("Hit", at, turn, 1);
  particles->StartParticle("Water_Drop", at, 1);
  particles->StartParticle("Hit", at, 1, &parent->GetTransform());
  particles->StartParticle("ConfettiDirect", 1, &parent->GetTransform());
  RunFrames(4);

  // Two instances are called "Hit", one at the root and one under the parent. Searching the roots
  // alone picks the right one. The parent is returned on failure just because a reference has to
  // be.
  auto atRoot = [this](const std::string& name) -> Transform& {
    for (Transform* t : scene().Roots())
      if (t->GetObject().name == name) return *t;
    ADD_FAILURE() << name << " is not at the root";
    return parent->GetTransform();
  };
  const Transform& rotated = atRoot("Hit");
  // A quaternion and its negative describe the same rotation, hence the absolute value.
  EXPECT_GT(std::abs(glm::dot(rotated.Rotation(), turn)), 0.9999f) << "world rotation as asked";
  const Transform& drop = atRoot("Water_Drop");
  EXPECT_GT(drop.Forward().y, 0.999f) << "rotation as stored in the template: facing up";
  EXPECT_EQ(drop.Position(), at);

  const auto& children = parent->GetTransform().Children();
  ASSERT_EQ(children.size(), 2u);
  const Transform& underParent = *children[0];
  EXPECT_EQ(underParent.GetObject().name, "Hit");
  EXPECT_LT(glm::length(underParent.Position() - at), 1e-4f) << "at the world position, wherever the parent is";
  const Transform& confetti = *children[1];
  EXPECT_EQ(confetti.GetObject().name, "ConfettiDirect");
  EXPECT_LT(glm::length(confetti.LocalPosition() - Vec3(0, 1.2f, 0)), 1e-5f) << "the template's placement, local";

  scene().Destroy(parent);  // the racer goes: its effects go with it, the requests find nothing to remove
  // The requests were for 1 s, so in this time their waits end on instances that are already gone.
  RunSeconds(1.5);
  EXPECT_EQ(FindNamed(scene(), "ConfettiDirect"), nullptr);
  EXPECT_EQ(FindNamed(scene(), "Hit"), nullptr);
  EXPECT_EQ(FindNamed(scene(), "Water_Drop"), nullptr);
}

TEST_F(ParticleManagerTest, LifetimeIsScaledTimeAndStopsWithTheClock) {
  particles->StartParticle("Hit", {0, 0, 0}, 2);
  Time::SetTimeScale(0);
  RunFrames(50);
  EXPECT_EQ(FindNamed(scene(), "Hit"), nullptr) << "no request advances while time stands still";
  Time::SetTimeScale(1);
  const long long start = clock->steps;
  while (!FindNamed(scene(), "Hit") && clock->steps - start < 10) RunFrames(1);
  const long long created = clock->steps;
  // The 50 frames at time scale 0 gave the request no head start: it still needs its two steps.
  EXPECT_EQ(created - start, 2);
  Ref<SceneObject> fx = FindNamed(scene(), "Hit");
  // 2 s is 100 steps, and two more steps pass between creation and the wait.
  while (fx && clock->steps - created < 200) RunFrames(1);
  EXPECT_GE(clock->steps - created, 102);
  EXPECT_LE(clock->steps - created, 103);
}

TEST_F(ParticleManagerTest, TwoRequestsTwoInstancesAndAnUnknownNameIsQuiet) {
  particles->StartParticle("Water_Drop", {0, 0, 0}, 0.5f);
  particles->StartParticle("Water_Drop", {1, 0, 0}, 1.0f);
  LogCapture log;
  // The routine is started directly, since its handle is needed to see that it ends after the
  // failed load.
  RoutineHandle unknown = particles->StartRoutine(particles->_StartParticle("NoSuchEffect", {0, 0, 0}, 1));
  RunFrames(5);
  EXPECT_EQ(scene().FindObjectsOfType<ParticleSystem>().size(), 4u) << "two instances, each with its child system";
  EXPECT_FALSE(unknown.Running());
  ASSERT_EQ(log.Lines().size(), 1u) << "the store's own line about the missing file, nothing more";
  EXPECT_NE(log.Lines()[0].text.find("NoSuchEffect"), std::string::npos);
  // With the five frames above, 0.7 s have passed: beyond the first timer of 0.5 s, short of the
  // second of 1 s.
  RunSeconds(0.6);
  EXPECT_EQ(scene().FindObjectsOfType<ParticleSystem>().size(), 2u) << "each on its own timer";
  RunSeconds(0.6);
  EXPECT_TRUE(scene().FindObjectsOfType<ParticleSystem>().empty());
}

// An effect is created at its template's placement and moved to the requested
// point a step later: its burst must still fly from that point, not from where
// the instance was born.
TEST_F(ParticleManagerTest, TheRaceEffectsBurstWhereTheyAreRequested) {
  const Vec3 at{3, 6, 120};
  for (const char* name : {"Hit", "Water_Drop"}) {
    SCOPED_TRACE(name);
    particles->StartParticle(name, at, 2);
    RunFrames(12);  // placed, and the bursts are in the air
    SceneObject* effect = FindNamed(scene(), name);
    ASSERT_TRUE(effect);
    size_t live = 0, far = 0;
    for (ParticleSystem* ps : effect->GetComponentsInChildren<ParticleSystem>()) {
      // Particles simulated in local space are stored relative to their system and need its
      // matrix; the others are already in world coordinates.
      const Mat4& toWorld = ps->GetTransform().LocalToWorld();
      for (const Particle& p : ps->Particles()) {
        const Vec3 world =
            ps->main.simulationSpace == SimulationSpace::Local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position;
        ++live;
        far += glm::length(world - at) > 4;
      }
    }
    // Without live particles the check for distant ones would pass on nothing.
    EXPECT_GT(live, 20u);
    EXPECT_EQ(far, 0u) << far << " of " << live << " particles are away from the requested point";
    scene().Destroy(effect);
    RunFrames(1);
  }
}

}  // namespace
