// The pause dialog against what can happen around it: Home and the next race, the
// social SDK covering the game (H) and the back key, driven through the real screens.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "engine/loop/Time.h"

using namespace engine;

namespace {

using testsupport::ScreensTest;

class PauseCoverTest : public ScreensTest {
 protected:
  float PlayerZ() { return gm->Player()->Position().z; }
  /// Real seconds pass with the game paused: the racer must not have moved.
  void ExpectHalted(double seconds, const char* why) {
    const float z = PlayerZ();
    RunSeconds(seconds);
    EXPECT_EQ(Time::TimeScale(), 0.0f) << why;
    EXPECT_FLOAT_EQ(PlayerZ(), z) << why;
  }
};

TEST_F(PauseCoverTest, HomeThenPlayRunsTheNextRaceWithTheDialogShut) {
  BootToMenu();
  PlayToRace();
  Tap(ui->uiGameplay->pauseButton.Get());
  Tap(ui->uiGameplay->pause->home.Get());
  RunSeconds(2);
  ASSERT_EQ(ui->currState, UISTATE::MENU);
  EXPECT_FALSE(ui->uiGameplay->PauseOpen()) << "the wipe took the dialog away with the race";

  PlayToRace();
  EXPECT_FALSE(ui->uiGameplay->PauseOpen());
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  const float z = PlayerZ();
  RunSeconds(1);
  EXPECT_GT(PlayerZ(), z + 2) << "the new race runs";
  // The dialog opens afresh, with no countdown left over from the one abandoned.
  Tap(ui->uiGameplay->pauseButton.Get());
  ASSERT_TRUE(ui->uiGameplay->PauseOpen());
  EXPECT_EQ(ui->uiGameplay->pause->countdown->text, "");
  ExpectHalted(2, "paused again");
}

TEST_F(PauseCoverTest, TheSdkCoverGivesBackTheTimeScaleItFound) {
  BootToMenu();
  PlayToRace();
  // Over a running race: stopped while covered, running again after.
  Key(Key::H);
  ExpectHalted(2, "covered");
  Key(Key::H);
  EXPECT_EQ(Time::TimeScale(), 1.0f);

  // Over a paused race: still paused after the uncover, the dialog still up.
  Tap(ui->uiGameplay->pauseButton.Get());
  Key(Key::H);
  Key(Key::H);
  EXPECT_TRUE(ui->uiGameplay->PauseOpen());
  ExpectHalted(3, "an uncover never resumes a paused race");

  // A resume countdown that ends under the cover waits for the uncover to run the race.
  Tap(ui->uiGameplay->pause->resume.Get());
  RunSeconds(1);
  Key(Key::H);
  RunSeconds(3);
  EXPECT_FALSE(ui->uiGameplay->PauseOpen());
  ExpectHalted(1, "still covered");
  Key(Key::H);
  EXPECT_EQ(Time::TimeScale(), 1.0f);

  // The game loses focus under the cover (a phone sends it away): it comes back paused.
  Key(Key::H);
  finger.Then([](InputState& in) { in.FeedFocusLost(); });
  RunFrames(2);
  Key(Key::H);
  EXPECT_TRUE(ui->uiGameplay->PauseOpen());
  ExpectHalted(3, "paused while covered, still paused after");
}

TEST_F(PauseCoverTest, TheBackKeyOrFocusLossPausesForGood) {
  BootToMenu();
  PlayToRace();
  Key(Key::Back);
  ASSERT_TRUE(ui->uiGameplay->PauseOpen());
  ExpectHalted(5, "the press that opened the dialog does not also resume it");
  finger.Then([](InputState& in) { in.FeedFocusLost(); });
  RunFrames(2);
  EXPECT_TRUE(ui->uiGameplay->PauseOpen());
  ExpectHalted(3, "losing focus again keeps it paused");
}

TEST_F(PauseCoverTest, TheGameTakesNoTapsWhileCovered) {
  BootToMenu();
  Key(Key::H);
  Tap(ui->uiMenu->play.Get());
  Key(Key::Back);
  RunSeconds(2);
  EXPECT_EQ(ui->currState, UISTATE::MENU) << "the SDK's screens took the tap and the key";
  EXPECT_FALSE(Shown(ui->countdown));
  EXPECT_FALSE(Shown(ui->leave));

  Key(Key::H);
  Tap(ui->uiMenu->play.Get());
  RunSeconds(0.5);
  EXPECT_EQ(ui->currState, UISTATE::COUNTDOWN) << "uncovered, the same tap plays";
}

}  // namespace
