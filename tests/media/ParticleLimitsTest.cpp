#include <gtest/gtest.h>

#include <climits>

#include "MediaFixture.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

class ParticleLimitsTest : public testsupport::MediaFixture {};

// Settings bound only by the template's number type hung the frame: a burst
// of INT_MAX particles (or INT_MAX cycles of it) looped that many times, and
// a rate of 1e20 never advanced its counter.
TEST_F(ParticleLimitsTest, SettingsAreClampedToWhatASystemHoldsWithOneWarning) {
  struct Case {
    const char* what;
    std::string json;
    const char* named;
  };
  const std::string intMax = std::to_string(INT_MAX);
  const Case cases[] = {
      {"burst count", R"({"emission": {"rateOverTime": 0, "bursts": [{"count": )" + intMax + "}]}}", "burst count"},
      {"burst cycles",
       R"({"emission": {"rateOverTime": 0, "bursts": [{"count": 1, "cycles": )" + intMax + R"(, "interval": 0}]}})",
       "burst cycles"},
      {"rate", R"({"emission": {"rateOverTime": 1e20}})", "rateOverTime"},
      {"pool and cycle", R"({"main": {"maxParticles": )" + intMax + R"(, "duration": 0}})", "maxParticles"},
      {"sheet", R"({"textureSheetAnimation": {"enabled": true, "tilesX": )" + intMax + R"(, "tilesY": )" + intMax +
                    R"(, "startFrame": )" + intMax + "}}",
       "tilesX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    std::string error;
    auto t = Template::Parse(R"({"components": [{"type": "ParticleSystem", )" + c.json.substr(1) + "]}", "fx.json", error);
    ASSERT_TRUE(t) << error;
    SceneObject* fx = t->Instantiate(scene());
    auto* ps = fx->GetComponent<ParticleSystem>();
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("fx.json")) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains(c.named)) << log.Lines()[0].text;

    for (const Burst& b : ps->emission.bursts) {
      EXPECT_LE(b.count, kMostParticles);
      EXPECT_LE(b.cycles, kMostParticles);
    }
    EXPECT_LE(ps->emission.rateOverTime, kMostParticles);
    EXPECT_LE(ps->main.maxParticles, kMostParticles);
    EXPECT_GE(ps->main.duration, 0.001f);
    const auto& sheet = ps->textureSheetAnimation;
    EXPECT_LE(sheet.tilesX, kMostSheetTiles);
    EXPECT_LE(sheet.startFrame, sheet.tilesX * sheet.tilesY);
    ps->Simulate(1.0f / 3);  // the longest frame the clock allows: must end, within the pool
    EXPECT_LE(ps->Particles().size(), static_cast<size_t>(kMostParticles));
    scene().Destroy(fx);
  }
}

}  // namespace
