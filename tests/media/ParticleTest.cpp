/*
 * Drives ParticleSystem through the frame loop and by hand, and checks how many particles live,
 * how they move and how they look. Most tests take a system from the Burst helper, adjust its
 * settings before the first frame, run a number of frames and then read the particles back.
 * Expected values follow from a frame step of 1/60 s, so 30 frames are half a second. The rest
 * check sprite sheet arithmetic without a scene, load the shipped effect templates, and parse
 * templates with mistakes in them.
 */
#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "engine/loop/CommandLine.h"
#include "engine/loop/Time.h"
#include "engine/resources/Resources.h"

using namespace engine;

namespace {

class ParticleTest : public testsupport::MediaFixture {
 protected:
  // A stopped system with one burst of `count` particles of fixed lifetime at t = 0.
  ParticleSystem& Burst(int count, float lifetime, SimulationSpace space = SimulationSpace::World) {
    auto* ps = scene().CreateObject("fx")->AddComponent<ParticleSystem>();
    ps->main.looping = false;
    ps->main.duration = 1;
    ps->main.startLifetime = lifetime;
    ps->main.startSpeed = 2;
    ps->main.simulationSpace = space;
    ps->main.seed = 7;
    ps->emission.rateOverTime = 0;
    // The default rate is off and the burst list is replaced as a whole, so a test that leaves
    // emission alone gets exactly `count` particles.
    ps->emission.bursts = {{.time = 0, .count = count}};
    ps->shape.shape = EmitShape::Sphere;
    ps->Stop(false, true);
    ps->Play();  // again, with these settings and the seed
    return *ps;
  }
};

// The sheet is 4 by 2, and frames count along a row first. At 0.6 of the life the whole sheet
// gives 0.6 * 8 = 4.8, so frame 4: column 0 of row 1. Row 1 alone gives 0.6 * 4 = 2.4, so column
// 2, which is frame 4 + 2 = 6. The rectangle holds the left, top, right and bottom edges as
// fractions of the sheet.
TEST(TextureSheetTest, FrameArithmetic) {
  struct Case {
    SheetMode mode;
    int rowIndex, cycleCount;
    float lifeUsed;  // fraction of the particle's life gone
    int frame;
    Vec4 rect;
  };
  const Case cases[] = {
      {SheetMode::WholeSheet, 0, 1, 0.6f, 4, {0, 0.5f, 0.25f, 1}},
      {SheetMode::SingleRow, 1, 1, 0.6f, 6, {0.5f, 0.5f, 0.75f, 1}},
      {SheetMode::WholeSheet, 0, 2, 0.6f, 1, {0.25f, 0, 0.5f, 0.5f}},  // progress 0.2 of the second run
      {SheetMode::WholeSheet, 0, 1, 0.0f, 0, {0, 0, 0.25f, 0.5f}},
      {SheetMode::SingleRow, 0, 1, 0.99f, 3, {0.75f, 0, 1, 0.5f}},
  };
  for (const Case& c : cases) {
    TextureSheetAnimation sheet;
    sheet.enabled = true;
    sheet.tilesX = 4;
    sheet.tilesY = 2;
    sheet.mode = c.mode;
    sheet.rowIndex = c.rowIndex;
    sheet.cycleCount = c.cycleCount;
    // FrameAt takes the life that remains, not the life used: 0.6 used of 2 s is passed as 0.8.
    const int frame = sheet.FrameAt(2.0f * (1 - c.lifeUsed), 2.0f);
    EXPECT_EQ(frame, c.frame) << "life " << c.lifeUsed << " cycles " << c.cycleCount;
    const Vec4 r = sheet.FrameRect(frame);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(r[i], c.rect[i]) << "frame " << frame << " component " << i;
  }
  TextureSheetAnimation off;
  EXPECT_EQ(off.FrameCount(), 0);
}

TEST_F(ParticleTest, BurstParticlesLiveTheirLifetimeThenTheSystemDies) {
  ParticleSystem& ps = Burst(25, 1.0f);
  EXPECT_TRUE(ps.IsAlive());
  RunFrames(30);
  ASSERT_EQ(ps.ParticleCount(), 25u);
  // The buffer is larger than the burst on purpose: the returned count tells how many entries were
  // filled, and only those are checked.
  std::vector<Particle> read(40);
  ASSERT_EQ(ps.GetParticles(read), 25u);
  for (size_t i = 0; i < 25; ++i) {
    EXPECT_FLOAT_EQ(read[i].startLifetime, 1.0f);
    EXPECT_NEAR(read[i].remainingLifetime, 0.5f, 1e-4);
    EXPECT_NEAR(glm::length(read[i].velocity), 2.0f, 1e-4) << "no gravity without a modifier";
  }
  // Frame 59 falls just short of the one-second lifetime and frame 61 just past it, so rounding at
  // exactly 60 does not decide the result.
  RunFrames(29);
  EXPECT_EQ(ps.ParticleCount(), 25u);
  RunFrames(2);
  EXPECT_EQ(ps.ParticleCount(), 0u);
  EXPECT_FALSE(ps.IsEmitting()) << "a one-second cycle that does not loop has ended";
  EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleTest, RateGravityAndTheMaximumCount) {
  // An empty burst leaves the rate as the only source. At 30 per second, 60 frames give about 30
  // particles, and a 10 s lifetime means none dies during the test.
  ParticleSystem& ps = Burst(0, 10.0f);
  ps.main.looping = true;
  ps.main.gravityModifier = 1;
  ps.main.startSpeed = 0;
  ps.emission.rateOverTime = 30;
  RunFrames(60);
  EXPECT_NEAR(static_cast<int>(ps.ParticleCount()), 30, 1);
  // The oldest particle has fallen for about a second under world gravity.
  float fastest = 0;
  for (const Particle& p : ps.Particles()) fastest = std::max(fastest, -p.velocity.y);
  EXPECT_NEAR(fastest, 9.81f, 0.5f);

  // Two more seconds would add 60 particles to the 30 alive, so a count of exactly 40 shows that
  // the limit holds, even when changed while the system runs.
  ps.main.maxParticles = 40;
  RunFrames(120);
  EXPECT_EQ(ps.ParticleCount(), 40u);
}

TEST_F(ParticleTest, LifetimeOverrideColoursAndSizes) {
  ParticleSystem& ps = Burst(5, 2.0f);
  ps.colorOverLifetime.enabled = true;
  ps.colorOverLifetime.color.keys = {{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 0, 0, 0)}};
  ps.sizeOverLifetime.enabled = true;
  ps.sizeOverLifetime.size.keys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
  // Start size and colour can still be set here because the burst is emitted in the first frame,
  // not by Play. Both are then scaled by the curves: the size is 0.5 * 0.5 = 0.25, and red stays
  // at 0.5 * 1 while green falls to 1 * 0.5.
  ps.main.startSize = 0.5f;
  ps.main.startColor.colors = {Color(0.5f, 1, 1, 1)};
  RunFrames(60);  // half of the life
  for (const Particle& p : ps.Particles()) {
    EXPECT_NEAR(p.size, 0.25f, 1e-3);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-3);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-3);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3);
  }
}

TEST_F(ParticleTest, SimulateAdvancesByHandWithoutRestartingAlsoAtTimeScaleZero) {
  ParticleSystem& ps = Burst(10, 1.0f);
  Time::SetTimeScale(0);
  RunFrames(30);
  EXPECT_EQ(ps.ParticleCount(), 0u) << "scaled systems freeze";

  // Thirty steps of 1/60 s leave 0.5 s of the one-second life. The second argument is false each
  // time, since a restart at every step would never let the particles age.
  for (int i = 0; i < 30; ++i) ps.Simulate(1 / 60.0f, false);
  ASSERT_EQ(ps.ParticleCount(), 10u);
  RunFrames(10);  // hand-driven now: the frame loop no longer advances it
  EXPECT_EQ(ps.ParticleCount(), 10u) << "no restart, no second burst";
  EXPECT_NEAR(ps.Particles()[0].remainingLifetime, 0.5f, 1e-4);

  // With the restart the system holds 10 particles, not 20, so the old ones are gone; the new ones
  // have aged by this step alone, 1 - 0.1 = 0.9.
  ps.Simulate(0.1f, false, true);
  EXPECT_EQ(ps.ParticleCount(), 10u);
  EXPECT_NEAR(ps.Particles()[0].remainingLifetime, 0.9f, 1e-4) << "restart: a fresh burst";
  Time::SetTimeScale(1);
}

TEST_F(ParticleTest, SeededSystemsReplayAndSimulationSpaceDecidesWhoFollowsTheEmitter) {
  ParticleSystem& a = Burst(20, 3.0f, SimulationSpace::World);
  ParticleSystem& b = Burst(20, 3.0f, SimulationSpace::World);
  ParticleSystem& local = Burst(20, 3.0f, SimulationSpace::Local);
  RunFrames(10);
  // Burst gives each system the same seed, so the positions must match exactly, without a
  // tolerance.
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);

  const Vec3 before = a.Particles()[0].position;
  const Vec3 localBefore = local.Particles()[0].position;
  a.GetTransform().SetPosition({10, 0, 0});
  local.GetTransform().SetPosition({10, 0, 0});
  // At speed 2 a particle drifts about 0.03 in one frame, so the limit of 1 clearly separates
  // drift from the emitter's jump of 10.
  RunFrames(1);
  EXPECT_LT(glm::length(a.Particles()[0].position - before), 1.0f) << "world particles stay behind";
  EXPECT_LT(glm::length(local.Particles()[0].position - localBefore), 1.0f)
      << "local particles keep their local coordinates, so they move with the emitter";
}

// The game's --no-render draws nothing, so its effects stand still; a system
// driven by hand (a UI renderer reads its particles) still advances.
TEST_F(ParticleTest, UndrawnRunsLeaveEffectsStillButHandDrivenSystemsAdvance) {
  const CommandLine undrawn = CommandLine::Parse({"--no-render"}, {});
  ASSERT_EQ(undrawn.outcome, CommandLine::Outcome::Run) << undrawn.error;
  EXPECT_TRUE(undrawn.config.stillUndrawnEffects);
  EXPECT_FALSE(CommandLine::Parse({"--headless"}, {}).config.stillUndrawnEffects) << "drawn offscreen: effects run";
  Boot(undrawn.config);
  // Install works on the engine as it stands at the call, so it has to run again after this Boot.
  Install();
  ParticleSystem& still = Burst(10, 1.0f);
  ParticleSystem& byHand = Burst(10, 1.0f);
  RunFrames(10);
  EXPECT_EQ(still.ParticleCount(), 0u);
  byHand.Simulate(0.1f, false);
  EXPECT_EQ(byHand.ParticleCount(), 10u);
}

TEST_F(ParticleTest, EffectTemplatesBurstAndEnd) {
  struct Case {
    const char* name;
    size_t leastParticles;
    float endsWithin;  // seconds
  };
  for (const Case c : {Case{"Hit", 40, 1.5f}, Case{"Water_Drop", 60, 2.0f}, Case{"ConfettiDirect", 70, 5.0f}}) {
    auto t = Resources::LoadTemplate(std::string("Prefabs/VFX/") + c.name);
    ASSERT_TRUE(t) << c.name;
    SceneObject* fx = t->Instantiate(scene());
    auto* root = fx->GetComponent<ParticleSystem>();
    ASSERT_TRUE(root) << c.name;
    RunFrames(10);
    size_t live = 0;
    // An effect may spread its particles over several systems in its hierarchy, so the count is a
    // sum and not the root's alone.
    for (auto* ps : fx->GetComponentsInChildren<ParticleSystem>()) live += ps->ParticleCount();
    EXPECT_GE(live, c.leastParticles) << c.name;
    RunSeconds(c.endsWithin);
    EXPECT_FALSE(root->IsAlive()) << c.name << " is a one-off effect";
  }
}

TEST_F(ParticleTest, BadSettingsAreTemplateErrorsNamingTheMember) {
  std::string error;
  EXPECT_FALSE(Template::Parse(R"({ "components": [ { "type": "ParticleSystem",
      "main": { "startLifetme": 2 } } ] })", "typo.json", error));
  // The message must quote the misspelt key as written, so the spelling in the template and here
  // have to stay the same.
  EXPECT_NE(error.find("startLifetme"), std::string::npos) << error;
  EXPECT_FALSE(Template::Parse(R"({ "components": [ { "type": "ParticleSystem",
      "shape": { "shape": "Donut" } } ] })", "shape.json", error));
  // "Cone" does not occur in the template above, so it can only come from the list of valid shapes
  // in the message.
  EXPECT_NE(error.find("Cone"), std::string::npos) << "lists the shapes there are: " << error;
}

}  // namespace
