/*
 * Runs the game at a fixed 20 frames a second to see how the resolution optimizer reacts and what
 * its overlay reports. The check is started in two ways: by the first race start, which must lower
 * the resolution just once per run, and by a direct call with the overlay up. The slow frame time
 * goes in through Reboot before the game boots, so the measurements are slow from the first frame.
 * The last case leaves the game unbooted, so no optimizer exists.
 */
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "app/FpsOverlay.h"
#include "engine/platform/Log.h"
#include "engine/loop/Application.h"
#include "services/ScreenOptimizer.h"

using namespace testsupport;

namespace {

// A phone that manages 20 frames a second: the first race start arms the check,
// which fires at once (the menu already took over three seconds) and keeps 70 %.
TEST_F(ScreensTest, TheFirstRaceStartDropsASlowPhonesResolutionOnceForTheRun) {
  engine::EngineConfig slow;
  slow.fixedDt = 0.05;
  Reboot(slow);
  BootToMenu();
  ScreenOptimizer* opt = gm->optimizer.Get();
  ASSERT_NE(opt, nullptr) << "the scene hands the game manager its optimizer";
  EXPECT_FALSE(opt->firstCheck) << "the menu does not arm it";
  EXPECT_EQ(engine::RenderResolution::Width(), 540);

  PlayToRace();
  EXPECT_TRUE(opt->scrn);
  EXPECT_EQ(opt->fCount, 1);
  // 70 % of the 540x960 window: 540 * 0.7 = 378 and 960 * 0.7 = 672.
  EXPECT_EQ(engine::RenderResolution::Width(), 378);
  EXPECT_EQ(engine::RenderResolution::Height(), 672);

  Finish(6, 1);
  RunSeconds(3.1);
  ASSERT_EQ(ui->currState, UISTATE::LOSE);
  // Back to full size first, so that a second check at the retried race would show as a new drop.
  opt->ChangeResolutionNormal();
  Tap(ui->uiLose->retry.Get());
  RunSeconds(4.7);
  ASSERT_TRUE(gm->IsGameplay()) << "the second race starts";
  EXPECT_EQ(engine::RenderResolution::Width(), 540) << "no second check in the same run";
  EXPECT_EQ(opt->fCount, 1);
}

// --fps: the overlay's labels are the optimizer's, the native size shown from the first frame.
TEST_F(ScreensTest, TheFpsOverlayShowsTheOptimizersMeasurementsAndTheDrop) {
  engine::EngineConfig slow;
  slow.fixedDt = 0.05;
  Reboot(slow);
  ASSERT_TRUE(BootGame(*engine));
  ASSERT_TRUE(ShowFpsOverlay(scene()));
  ScreenOptimizer* opt = GameManager::Instance()->optimizer.Get();
  ASSERT_NE(opt, nullptr);
  ASSERT_TRUE(opt->fpsText && opt->avgFpsText && opt->reso && opt->resoAfter);
  // 80 frames of 0.05 s make four seconds of measuring.
  RunFrames(80);
  EXPECT_EQ(opt->reso->text, "Resolution\n540x960");
  EXPECT_EQ(opt->fpsText->text, "FPS: 21");
  EXPECT_EQ(opt->resoAfter->text, "");
  opt->CheckFPS();
  RunFrames(1);
  EXPECT_EQ(opt->resoAfter->text, "ResoAfter\n378x672");
  // A starts-with test: the average's decimals are left open.
  EXPECT_EQ(opt->avgFpsText->text.rfind("AVGFPS:\n20.", 0), 0u) << opt->avgFpsText->text;
  EXPECT_TRUE(opt->fpsText->GetObject().ActiveInHierarchy()) << "the overlay is not one of the screens that come and go";
}

TEST_F(ScreensTest, TheFpsOverlayNeedsAnOptimizerInTheScene) {
  engine::LogCapture log;
  EXPECT_FALSE(ShowFpsOverlay(scene()));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
