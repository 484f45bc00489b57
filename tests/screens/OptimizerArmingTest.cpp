#include <gtest/gtest.h>

#include "ScreensFixture.h"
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
  EXPECT_EQ(engine::RenderResolution::Width(), 378);
  EXPECT_EQ(engine::RenderResolution::Height(), 672);

  Finish(6, 1);
  RunSeconds(3.1);
  ASSERT_EQ(ui->currState, UISTATE::LOSE);
  opt->ChangeResolutionNormal();
  Tap(ui->uiLose->retry.Get());
  RunSeconds(4.7);
  ASSERT_TRUE(gm->IsGameplay()) << "the second race starts";
  EXPECT_EQ(engine::RenderResolution::Width(), 540) << "no second check in the same run";
  EXPECT_EQ(opt->fCount, 1);
}

}  // namespace
