// The result screens celebrate a new best score only when the race raised it,
// and the lose screen's title fits the place: close at 4th, not at 8th.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "ui/UILose.h"
#include "ui/UIWin.h"

namespace {

using testsupport::ScreensTest;

TEST_F(ScreensTest, NewBestShowsOnlyWhenTheBestRisesAndTheLossTitleFitsThePlace) {
  struct Race {
    int place, multiplier;
    bool newBest;
    const char* title;  // nullptr: a win
  };
  const Race races[] = {
      {6, 1, true, "NICE TRY!"},     // 300 over nothing yet
      {8, 1, false, "KEEP GOING!"},  // 100
      {4, 1, true, "SO CLOSE!"},     // 500
      {4, 1, false, "SO CLOSE!"},    // 500 again: equal is no record
      {5, 1, false, "NICE TRY!"},
      {7, 1, false, "KEEP GOING!"},
      {1, 1, true, nullptr},  // 1000
  };
  BootToMenu();
  PlayToRace();
  for (const Race& r : races) {
    SCOPED_TRACE(r.place);
    Finish(r.place, r.multiplier);
    RunSeconds(3.1);
    if (!r.title) {
      ASSERT_EQ(ui->currState, UISTATE::WIN);
      EXPECT_EQ(ui->uiWin->newBest->GetObject().ActiveSelf(), r.newBest);
      break;
    }
    ASSERT_EQ(ui->currState, UISTATE::LOSE);
    EXPECT_EQ(ui->uiLose->newBest->GetObject().ActiveSelf(), r.newBest);
    EXPECT_EQ(ui->uiLose->heading->text, r.title);
    Tap(ui->uiLose->retry.Get());
    RunSeconds(1.0 + 3.7);
    ASSERT_TRUE(gm->IsGameplay());
  }
}

}  // namespace
