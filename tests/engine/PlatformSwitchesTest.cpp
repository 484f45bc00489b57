// The platform switches game code sets: vibration, render resolution, the
// simulated safe area and its command-line flag.

#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "engine/loop/Application.h"
#include "engine/loop/CommandLine.h"
#include "engine/platform/Log.h"
#include "engine/platform/Vibration.h"

using namespace engine;

namespace {

using PlatformSwitchesTest = testsupport::EngineFixture;

TEST_F(PlatformSwitchesTest, VibrationRecordsPulsesOnlyWhileEnabledAndANewEngineStartsAfresh) {
  LogCapture log;
  Vibration::Vibrate(40);
  Vibration::SetEnabled(false);
  Vibration::Vibrate(60);  // the player turned it off
  EXPECT_FALSE(Vibration::Enabled());
  Vibration::SetEnabled(true);
  // Zero, negative and overlong pulses each log a warning and leave no record. The 60 sent while
  // vibration was off logs none, so the count below is exactly 3.
  for (int bad : {0, -5, 60000}) Vibration::Vibrate(bad);
  Vibration::Vibrate(15);
  EXPECT_EQ(Vibration::Pulses(), (std::vector<int>{40, 15}));
  EXPECT_EQ(log.Count(LogLevel::Warning), 3u) << "each bad length is named and ignored";

  // Vibration is left off on purpose, and pulses are still recorded, so the checks after Boot can
  // tell a fresh start from a leftover.
  Vibration::SetEnabled(false);
  Boot();
  EXPECT_TRUE(Vibration::Enabled());
  EXPECT_TRUE(Vibration::Pulses().empty());
  Vibration::Vibrate(25);
  Vibration::ClearPulses();
  EXPECT_TRUE(Vibration::Pulses().empty());
}

TEST_F(PlatformSwitchesTest, RenderResolutionFollowsTheScreenWithoutARenderer) {
  Screen::SetSize(540, 960);
  EXPECT_EQ(RenderResolution::Width(), 540);
  struct Case {
    float set, scale;
    // The scale is held between 0.25 and 1, and NaN counts as 1. A request of 0.1 thus becomes
    // 0.25, and 540 x 960 gives 135 x 240.
    int width, height;
  } cases[] = {{0.5f, 0.5f, 270, 480}, {0.1f, 0.25f, 135, 240}, {3, 1, 540, 960}, {NAN, 1, 540, 960}};
  for (const Case& c : cases) {
    RenderResolution::SetScale(c.set);
    EXPECT_FLOAT_EQ(RenderResolution::Scale(), c.scale) << c.set;
    EXPECT_EQ(RenderResolution::Width(), c.width) << c.set;
    EXPECT_EQ(RenderResolution::Height(), c.height) << c.set;
  }
  Screen::SetSize(2, 3);
  // A quarter of 2 x 3 is 0.5 x 0.75 pixels, and each side is kept at 1 or more.
  RenderResolution::SetScale(0.25f);
  EXPECT_EQ(RenderResolution::Width(), 1) << "never an empty target";
  EXPECT_EQ(RenderResolution::Height(), 1);
  Screen::SetSize(540, 960);
  Boot();
  EXPECT_FLOAT_EQ(RenderResolution::Scale(), 1.0f);
}

TEST_F(PlatformSwitchesTest, AnExactRenderSizeStaysWithinTheScreenUntilAScaleReplacesIt) {
  Screen::SetSize(1081, 2343);
  // A scale of 0.75 would give 810.75 x 1757.25, whose nearest whole size is 811 x 1757, one row
  // short of the size asked for.
  RenderResolution::SetSize(811, 1758);
  EXPECT_EQ(RenderResolution::Width(), 811) << "exact, where a scale would round one side";
  EXPECT_EQ(RenderResolution::Height(), 1758);
  EXPECT_FLOAT_EQ(RenderResolution::Scale(), 811.0f / 1081.0f);
  Screen::SetSize(540, 960);
  EXPECT_EQ(RenderResolution::Width(), 540) << "a smaller window caps the target";
  EXPECT_EQ(RenderResolution::Height(), 960);
  // Both sides are raised to a quarter of the screen, 540 / 4 = 135 and 960 / 4 = 240, so even a
  // height of 0 gives a usable target.
  RenderResolution::SetSize(10, 0);
  EXPECT_EQ(RenderResolution::Width(), 135) << "a quarter of the screen at least";
  EXPECT_EQ(RenderResolution::Height(), 240);
  RenderResolution::SetScale(0.5f);
  EXPECT_EQ(RenderResolution::Width(), 270);
  EXPECT_EQ(RenderResolution::Height(), 480);
}

// A 360 x 640 point phone at 2.6 pixels a point: the 3D starts at 1.5 pixels a
// point, and only a request below that limit lowers it further.
TEST_F(PlatformSwitchesTest, OnADenseScreenThe3DStaysWithinItsDensityLimit) {
  // The limit works as a scale of 1.5 / 2.6, about 0.577, which turns 936 x 1664 into 540 x 960. A
  // request for 0.8 is cut to that, while 0.4 is lower and stands: 374.4 x 665.6, rounded to 374 x
  // 666.
  Screen::SetSize(936, 1664);
  RenderResolution::SetPixelScale(2.6f);
  struct Case {
    const char* what;
    float scale;
    int width, height;  // an exact size, 0 x 0 for none
    int expectWidth, expectHeight;
  } cases[] = {
      {"full scale", 1, 0, 0, 540, 960},
      {"a scale above the limit", 0.8f, 0, 0, 540, 960},
      {"a scale below it", 0.4f, 0, 0, 374, 666},
      {"an exact size above it", 1, 749, 1332, 540, 960},
      {"an exact size below it", 1, 375, 666, 375, 666},
  };
  for (const Case& c : cases) {
    // Setting the scale first drops the exact size left by the row before; without it, rows that
    // give no size would inherit one.
    RenderResolution::SetScale(c.scale);
    if (c.width > 0) RenderResolution::SetSize(c.width, c.height);
    EXPECT_EQ(RenderResolution::Width(), c.expectWidth) << c.what;
    EXPECT_EQ(RenderResolution::Height(), c.expectHeight) << c.what;
  }
  RenderResolution::SetScale(1);
  // Scale() tells what is in effect after the limit, not the 1 that was asked for.
  EXPECT_NEAR(RenderResolution::Scale(), 1.5f / 2.6f, 0.002f);
  RenderResolution::SetMaxDensity(0);
  EXPECT_EQ(RenderResolution::Width(), 936) << "no limit";
  RenderResolution::SetMaxDensity(RenderResolution::kDefaultMaxDensity);
  // At 1.5 pixels a point the screen just meets the default limit, so nothing is scaled down.
  RenderResolution::SetPixelScale(1.5f);
  EXPECT_EQ(RenderResolution::Width(), 936) << "a screen within the limit is drawn at its own density";
}

TEST_F(PlatformSwitchesTest, TheSimulatedSafeAreaWinsOverThePlatformsUntilCleared) {
  EngineConfig config;
  config.safeArea = {0, 90, 0, 60};
  Boot(config);
  Screen::SetPlatformSafeArea({10, 20, 10, 20});
  EXPECT_EQ(Screen::SafeArea(), (SafeAreaInsets{0, 90, 0, 60}));
  // All-zero insets mean no simulation, and the platform's values, kept meanwhile, show again.
  Screen::SetSimulatedSafeArea({});
  EXPECT_EQ(Screen::SafeArea(), (SafeAreaInsets{10, 20, 10, 20}));
  // Negative and non-finite edges become 0. The remaining 5 is enough to keep the simulation on,
  // so the other edges read 0 and not the platform's 10 and 20.
  Screen::SetSimulatedSafeArea({-4, NAN, INFINITY, 5});
  EXPECT_EQ(Screen::SafeArea(), (SafeAreaInsets{0, 0, 0, 5}));
  Boot();
  EXPECT_EQ(Screen::SafeArea(), SafeAreaInsets{}) << "a new engine forgets both";
}

TEST(CommandLineSafeAreaTest, TakesFourEdgesInPixels) {
  const auto good = CommandLine::Parse({"--safe-area", "0,88.5,0,34"}, {});
  ASSERT_EQ(good.outcome, CommandLine::Outcome::Run) << good.error;
  EXPECT_EQ(good.config.safeArea, (SafeAreaInsets{0, 88.5f, 0, 34}));
  EXPECT_EQ(CommandLine::Parse({"--safe-area=1,2,3,4"}, {}).config.safeArea, (SafeAreaInsets{1, 2, 3, 4}));
  // Refused are a wrong number of edges, an empty or non-numeric one, and values that are
  // negative, too large or not finite. The error must name the flag so that the user can tell
  // which argument was wrong.
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,,3,4", "a,b,c,d", "-1,0,0,0", "0,0,0,5000", "0,0,0,nan"}) {
    const auto cl = CommandLine::Parse({"--safe-area", bad}, {});
    EXPECT_EQ(cl.outcome, CommandLine::Outcome::Error) << bad;
    EXPECT_NE(cl.error.find("--safe-area"), std::string::npos) << cl.error;
  }
}

}  // namespace
