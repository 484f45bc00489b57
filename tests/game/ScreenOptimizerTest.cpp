/*
 * Drives the frame rate check that picks a render size, on engines with a fixed frame time. The
 * optimizer smooths the frame time on each frame, and once CheckFPS arms it, it also counts frames
 * and sums rates. When its timer passes 3 it fires a single time and scales the native size by the
 * rate, with 30 as full size. Other tests set the size by hand, stop time, or feed rates and
 * labels in directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GameFixture.h"
#include "engine/loop/Application.h"
#include "engine/loop/Time.h"
#include "services/ScreenOptimizer.h"

using namespace engine;

namespace {

// An optimizer with all four labels, on an engine whose every frame lasts `dt`
// and whose screen (the native size) is `width` x `height`.
class ScreenOptimizerTest : public testsupport::GameFixture {
 protected:
  // Reboots the engine, so it comes first in a test; what an earlier call built belongs to the
  // engine before it. The labels are wired by hand because the optimizer writes its results into
  // them.
  void Make(double dt, int width = 540, int height = 960) {
    EngineConfig config;
    config.fixedDt = dt;
    config.windowWidth = width;
    config.windowHeight = height;
    Reboot(config);
    SceneObject* o = scene().CreateObject("Optimizer");
    opt = o->AddComponent<ScreenOptimizer>();
    opt->fpsText = Label("FpsText");
    opt->avgFpsText = Label("AvgFpsText");
    opt->reso = Label("Reso");
    opt->resoAfter = Label("ResoAfter");
  }
  Text* Label(const char* name) { return scene().CreateObject(name)->AddComponent<Text>(); }
  static std::string Size() {
    return std::to_string(RenderResolution::Width()) + "x" + std::to_string(RenderResolution::Height());
  }
  /// Runs frames until the check fires (or `limit` frames pass); the frames run.
  int RunUntilFired(int limit = 1000) {
    int frames = 0;
    // The limit keeps a check that never fires from hanging the test.
    while (!opt->scrn && frames < limit) {
      RunFrames(1);
      ++frames;
    }
    return frames;
  }

  ScreenOptimizer* opt = nullptr;
};

TEST_F(ScreenOptimizerTest, AtTwentyFramesASecondTheCheckFiresOnThe31stFrameAtSeventyPercent) {
  Make(0.05);
  opt->CheckFPS();
  RunFrames(30);
  EXPECT_TRUE(opt->checkFPS) << "t is just short of 3 after 30 double-speed frames";
  EXPECT_EQ(Size(), "540x960");
  RunFrames(1);
  EXPECT_TRUE(opt->scrn);
  EXPECT_FALSE(opt->checkFPS);
  EXPECT_EQ(opt->fCount, 31);
  // While the check is armed the timer gains twice the frame time: 31 x 0.1 = 3.1.
  EXPECT_NEAR(opt->t, 3.1f, 1e-4f);
  EXPECT_GT(opt->fps, 20.0f) << "the smoothed rate started from a zero frame time";
  EXPECT_LT(opt->fps, 21.0f);
  EXPECT_EQ(Size(), "378x672") << "ceil(20.0x) = 21, 21 / 30 = 0.7";
  EXPECT_EQ(opt->reso->text, "Resolution\n540x960");
  EXPECT_EQ(opt->resoAfter->text, "ResoAfter\n378x672");
  EXPECT_EQ(opt->fpsText->text, "FPS: 21");
  // The prefix "AVGFPS:\n" is 8 characters long, and the number follows it.
  const float average = std::stof(opt->avgFpsText->text.substr(8));
  EXPECT_EQ(opt->avgFpsText->text.substr(0, 8), "AVGFPS:\n");
  // aFps is the sum of the rate samples, so the average is that sum over the 31 frames counted.
  EXPECT_NEAR(average, opt->aFps / 31, 1e-3f);
  EXPECT_GT(average, opt->fps) << "the early samples, from a smoothed frame time still near 0, are high";

  RunFrames(100);
  EXPECT_EQ(Size(), "378x672") << "the check fires once";
}

TEST_F(ScreenOptimizerTest, AtSixtyFramesASecondTheCheckRestoresTheNativeSize) {
  Make(1.0 / 60);
  // Starting at half size makes the return to the native size visible.
  opt->ChangeResolution50();
  EXPECT_EQ(Size(), "270x480");
  opt->CheckFPS();
  RunUntilFired();
  EXPECT_EQ(Size(), "540x960");
  EXPECT_EQ(opt->resoAfter->text, "ResoAfter\n540x960");
}

TEST_F(ScreenOptimizerTest, TheRateSetsTheScaleWithEachSideRoundedUpWithinFortyPercentAndFull) {
  Make(1.0 / 60, 1080, 2340);
  RunFrames(1);
  const float inf = std::numeric_limits<float>::infinity();
  // The scale is ceil(rate) / 30, held between 0.4 and 1. For 24.5 that is 25 / 30, giving
  // 900x1950; 29.01 rounds up to 30 and keeps full size. Rates of 12 and below, minus infinity
  // included, end at 0.4, while infinity and NaN give full size.
  struct Case {
    float fps;
    const char* size;
  } cases[] = {
      {60, "1080x2340"},    {30, "1080x2340"},     {29.01f, "1080x2340"}, {24, "864x1872"},
      {24.5f, "900x1950"},  {15, "540x1170"},      {12, "432x936"},       {5, "432x936"},
      {0, "432x936"},       {-inf, "432x936"},     {inf, "1080x2340"},    {NAN, "1080x2340"},
  };
  for (const Case& c : cases) {
    opt->ChangeScreenResolution(c.fps);
    EXPECT_EQ(Size(), c.size) << c.fps;
    EXPECT_EQ(opt->resoAfter->text, std::string("ResoAfter\n") + c.size) << c.fps;
  }
}

TEST_F(ScreenOptimizerTest, FixedSettingsScaleTheNativeSizeRoundedUpAndLeaveTheCheckAlone) {
  // Lambdas without captures convert to plain function pointers, which lets the case table hold
  // them.
  const auto To75 = [](ScreenOptimizer& o) { o.ChangeResolutionTo75(); };
  const auto To50 = [](ScreenOptimizer& o) { o.ChangeResolution50(); };
  const auto ToNormal = [](ScreenOptimizer& o) { o.ChangeResolutionNormal(); };
  struct Case {
    int width, height;
    void (*set)(ScreenOptimizer&);
    const char* after;
  } cases[] = {
      {1080, 2340, To75, "ResoAfter\n810x1755\n75%"},
      {1080, 2340, To50, "ResoAfter\n540x1170\n50%"},
      {1080, 2340, ToNormal, "ResoAfter\n1080x2340\n100%"},
      {1081, 2343, To75, "ResoAfter\n811x1758\n75%"},  // 810.75 x 1757.25
      {1081, 2343, To50, "ResoAfter\n541x1172\n50%"},
  };
  for (const Case& c : cases) {
    Make(1.0 / 60, c.width, c.height);
    opt->CheckFPS();
    // One armed frame sets fCount to 1, so a setting that restarted or ended the check would show.
    RunFrames(1);
    c.set(*opt);
    EXPECT_EQ(opt->resoAfter->text, c.after);
    EXPECT_TRUE(opt->checkFPS);
    EXPECT_FALSE(opt->scrn);
    EXPECT_EQ(opt->fCount, 1);
  }
}

TEST_F(ScreenOptimizerTest, ArmingTwiceRunsOneCheckAndArmingAfterItFiredDoesNothing) {
  Make(0.05);
  opt->CheckFPS();
  // A second check running beside the first would count each frame twice or fire early; 31 frames
  // and a count of 31 rule that out.
  opt->CheckFPS();
  EXPECT_EQ(RunUntilFired(), 31);
  EXPECT_EQ(opt->fCount, 31);
  // Back at native size, a second automatic change would show as 378x672.
  opt->ChangeResolutionNormal();
  opt->CheckFPS();
  RunFrames(200);
  EXPECT_FALSE(opt->checkFPS);
  EXPECT_EQ(opt->fCount, 31);
  EXPECT_EQ(Size(), "540x960") << "no second automatic change";
}

TEST_F(ScreenOptimizerTest, ACheckArmedAfterThreeSecondsFiresAtOnceOnOneSample) {
  Make(0.05);
  // The timer also runs while the check is not armed. After 80 frames of 0.05 s it is past 3, so
  // the first armed frame fires with a single sample.
  RunFrames(80);  // 4 s of measuring only
  EXPECT_FALSE(opt->scrn);
  opt->CheckFPS();
  RunFrames(1);
  EXPECT_TRUE(opt->scrn);
  EXPECT_EQ(opt->fCount, 1);
  EXPECT_EQ(Size(), "378x672") << "the smoothed rate has settled just above 20";
}

TEST_F(ScreenOptimizerTest, AtTimeScaleZeroAnArmedCheckWaitsAndTheShownRateClimbsWithoutOverflow) {
  Make(1.0 / 60);
  opt->ChangeResolution50();
  // These frames give the smoothed frame time a value above zero, from which it can decay once
  // time stops.
  RunFrames(10);
  opt->CheckFPS();
  Time::SetTimeScale(0);
  const float t = opt->t;
  RunFrames(3);
  const float risen = opt->fps;
  // Each frame of zero length shrinks the smoothed frame time further, and the rate, its inverse,
  // climbs until a float can only hold it as infinity.
  RunFrames(2000);  // the smoothed frame time decays until the rate is infinite
  EXPECT_FLOAT_EQ(opt->t, t) << "time stands still";
  EXPECT_FALSE(opt->scrn);
  EXPECT_GT(opt->fps, risen);
  EXPECT_TRUE(std::isinf(opt->fps));
  EXPECT_EQ(opt->fpsText->text, "FPS: 9999+");
  EXPECT_EQ(Size(), "270x480");

  Time::SetTimeScale(1);
  // The timer continues from where it stood. One infinite sample is enough to keep the sum, and so
  // the average, infinite.
  RunUntilFired();
  EXPECT_TRUE(opt->scrn);
  EXPECT_EQ(Size(), "540x960") << "a rate far above 30 keeps the full size";
  EXPECT_EQ(opt->avgFpsText->text, "AVGFPS:\ninf") << "the samples taken at time scale 0 were infinite";
}

TEST(ScreenOptimizerLabel, ShowsTheCeilingAsAWholeNumberAndCapsWhatNoNumberHolds) {
  const float inf = std::numeric_limits<float>::infinity();
  // The label shows the rate rounded up, so 0.2 gives 1 and 9999.5 would give 10000, above the
  // cap. 3e9 does not fit a 32-bit int and has to be caught before any conversion; NaN shows as
  // dashes.
  struct Case {
    float rate;
    const char* text;
  } cases[] = {{20.03f, "FPS: 21"}, {60, "FPS: 60"}, {0.2f, "FPS: 1"},    {9999, "FPS: 9999"},
               {9999.5f, "FPS: 9999+"}, {3e9f, "FPS: 9999+"}, {inf, "FPS: 9999+"}, {NAN, "FPS: --"}};
  for (const Case& c : cases) EXPECT_EQ(ScreenOptimizer::FpsLabel(c.rate), c.text) << c.rate;
}

}  // namespace
