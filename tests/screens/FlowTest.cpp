// The game as a player meets it: boot, menu, name, countdown, race, results,
// the wipe back, pause, settings and leave, driven by taps on the real screens.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "core/UserData.h"
#include "engine/loop/Analytics.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "race/LevelController.h"
#include "race/RankText.h"

using namespace engine;

namespace {

using testsupport::ScreensTest;

TEST_F(ScreensTest, BootShowsTheMenuWithTheSavedLevelAndNameBehindNoBlocker) {
  BootToMenu();
  EXPECT_EQ(ui->currState, UISTATE::MENU);
  // The boot ran on the loading screen, so a menu laid over it without hiding it would still pass
  // the state check above.
  EXPECT_FALSE(Shown(ui->loadingScreen)) << "the menu switch hides the loading screen";
  EXPECT_FALSE(Shown(ui->raycast));
  for (auto* screen : {&ui->countdown, &ui->gameplay, &ui->tutorial, &ui->shop, &ui->settings, &ui->win, &ui->lose,
                       &ui->leave, &ui->transition})
    EXPECT_FALSE(Shown(*screen)) << (*screen)->name;
  EXPECT_EQ(ui->uiMenu->level->text, "LEVEL 1");
  EXPECT_EQ(ui->uiMenu->inputName->text, "Player");
  EXPECT_TRUE(gm->levelController) << "the first level loads during the boot";
  EXPECT_FLOAT_EQ(ui->uiLoading->currValue, 1.0f);
}

TEST_F(ScreensTest, ANameTypedOnTheMenuIsSavedAtOnceAndAnEmptiedOneGoesBackToTheNameBefore) {
  BootToMenu();
  InputField* field = ui->uiMenu->inputName.Get();
  // Opens a fresh store on the data directory at each call, so the checks read what has really
  // been written there and not the game's copy in memory.
  const auto saved = [&] { return PrefsStore(engine->DataDir()).GetString("_data"); };
  Tap(field);
  ASSERT_TRUE(field->IsFocused());
  // "Player" has six letters, so six presses empty the field exactly.
  for (int i = 0; i < 6; ++i) Key(Key::Backspace);  // each shorter name is saved on the way
  EXPECT_EQ(field->text, "");
  EXPECT_EQ(gm->Name(), "Player") << "the save never keeps a stray first letter";
  Key(Key::Return);
  EXPECT_EQ(field->text, "Player") << "an emptied field shows the name from before the edit";
  EXPECT_NE(saved().find("\"name\":\"Player\""), std::string::npos);

  Tap(field);
  // All of this reaches the field in one frame, and the order decides the result: "Player" loses
  // its r, gains an s ("Playes"), loses three letters ("Pla") and takes "ce". Handling all the
  // text before the Backspaces, or the other way round, would end in another word.
  finger.Then([](InputState& in) {
    in.FeedKey(Key::Backspace);
    in.FeedText("s");
    in.FeedKey(Key::Backspace);
    in.FeedKey(Key::Backspace);
    in.FeedKey(Key::Backspace);
    in.FeedText("ce");
  });
  RunFrames(2);
  EXPECT_EQ(field->text, "Place") << "text and Backspaces of one frame apply in the order typed";
  EXPECT_FALSE(field->IsShowingLimit());
  // "Place" leaves room for three of the eight characters, so the typed text is cut to "Riv"
  // rather than refused as a whole.
  finger.Then([](InputState& in) { in.FeedText("Rivers of water"); });
  RunFrames(2);
  EXPECT_EQ(field->text, "PlaceRiv") << "eight characters at most";
  EXPECT_TRUE(field->IsShowingLimit()) << "reaching the limit shows it";
  EXPECT_EQ(field->GetComponent<Image>()->Tint(), field->limitColor) << "the field flashes";
  EXPECT_EQ(gm->Name(), "PlaceRiv");
  EXPECT_NE(saved().find("\"name\":\"PlaceRiv\""), std::string::npos);
  // The flash runs on its own time: nothing is typed or deleted here, yet the limit colour has to
  // go.
  RunSeconds(1);
  EXPECT_FALSE(field->IsShowingLimit());
  EXPECT_EQ(field->GetComponent<Image>()->Tint(), Color(1, 1, 1, 1)) << "and then looks as before";
  Tap(ui->uiMenu->level.Get());  // elsewhere: the edit ends
  EXPECT_FALSE(field->IsFocused());

  // Emptied again, by eight Backspaces in one frame as a fast thumb gives them (each
  // one counts): back to the name this edit started from, not the default.
  Tap(field);
  finger.Then([](InputState& in) {
    for (int i = 0; i < 8; ++i) in.FeedKey(Key::Backspace);
  });
  RunFrames(2);
  EXPECT_EQ(field->text, "");
  EXPECT_EQ(gm->Name(), "PlaceRiv");
  Key(Key::Return);
  EXPECT_EQ(field->text, "PlaceRiv");
}

TEST_F(ScreensTest, AStoredNameLongerThanTheFieldIsShownCutButNotRewritten) {
  const std::string stored = UserData().ToJson();
  // Starts from the JSON a default UserData writes, so the save has all its usual fields. The 8 is
  // the length of "Player" with both quotes; the search includes them so that it finds the value
  // as a whole.
  const std::string longName = std::string(stored).replace(stored.find("\"Player\""), 8, "\"Alexandrina\"");
  // Must be stored before the boot, which is when the game takes up the saved name.
  Prefs::SetString("_data", longName);
  Prefs::Flush();
  BootToMenu();
  EXPECT_EQ(ui->uiMenu->inputName->text, "Alexandr");
  EXPECT_EQ(gm->Name(), "Alexandrina");
  EXPECT_EQ(PrefsStore(engine->DataDir()).GetString("_data"), longName) << "showing a name never saves it";
  // Opening and closing the edit is the risky moment: the field holds the cut "Alexandr", and
  // saving that on Return would lose the last three letters of the stored name.
  Tap(ui->uiMenu->inputName.Get());
  Key(Key::Return);  // an edit that changed nothing
  EXPECT_EQ(PrefsStore(engine->DataDir()).GetString("_data"), longName);
}

TEST_F(ScreensTest, PlayCountsDownThenTheRaceGoesLiveWithTheHud) {
  BootToMenu();
  // Drops whatever the boot logged, so the count of one further down covers just the events from
  // the tap on.
  Analytics::Clear();
  Tap(ui->uiMenu->play.Get());
  EXPECT_EQ(Vibration::Pulses(), std::vector<int>{25});
  EXPECT_EQ(ui->currState, UISTATE::COUNTDOWN);
  EXPECT_FALSE(Shown(ui->mainMenu));
  Text* count = ui->countdown->GetComponentInChildren<UICountdown>()->countdown.Get();
  // Times are counted from the tap, each near the middle of what is shown then, so a frame more or
  // less does not matter. The loop runs just the gaps between them: 0.5, 1, 1 and 0.7 seconds.
  const struct {
    double at;
    const char* shows;
  } timeline[] = {{0.5, "3"}, {1.5, "2"}, {2.5, "1"}, {3.2, "GO!"}};
  double now = 0;
  for (const auto& step : timeline) {
    RunSeconds(step.at - now);
    now = step.at;
    EXPECT_EQ(count->text, step.shows) << "at " << step.at << " s";
    EXPECT_FALSE(gm->IsGameplay());
  }
  // Now 3.6 s after the tap: the race was not yet live at 3.2 s, under GO!, and has to be by here.
  RunSeconds(0.4);
  EXPECT_TRUE(gm->IsGameplay());
  RunFrames(2);
  EXPECT_EQ(ui->currState, UISTATE::INGAME);
  EXPECT_TRUE(Shown(ui->gameplay));
  EXPECT_FALSE(Shown(ui->countdown));
  ASSERT_EQ(Analytics::Events().size(), 1u);
  EXPECT_EQ(Analytics::Events()[0].name, "level_start");
  EXPECT_EQ(ui->uiGameplay->position->text, RankText(gm->Position())) << "ranked at once";
  EXPECT_EQ(ui->uiGameplay->killCount->text, "0");
  EXPECT_EQ(ui->uiGameplay->level->text, "1");
}

TEST_F(ScreensTest, AWinShowsTheBoardAndContinueWipesToTheMenuOnTheNextLevel) {
  BootToMenu();
  PlayToRace();
  // Set before the finish, because the result takes its kill count from the race as it stands
  // then; the board has to show this 2 in the player's row.
  gm->SetTempKill(2);
  Finish(1, 3);
  EXPECT_EQ(gm->Level(), 2) << "saved with the score";
  // The result screen comes about three seconds after the finish, while the level was already
  // saved above.
  RunSeconds(3.1);
  ASSERT_EQ(ui->currState, UISTATE::WIN);
  EXPECT_FALSE(Shown(ui->gameplay));
  UIWin* board = ui->uiWin.Get();
  EXPECT_EQ(board->position->text, "1ST");
  EXPECT_EQ(board->score->text, "3600");
  EXPECT_EQ(board->bestScore->text, "BEST: 3600");
  EXPECT_EQ(board->playersName[0]->text, "Player");
  int markers = 0;
  // Each kill text sits in a marker object, and it is the marker that is switched on or off.
  // Adding the flags counts the rows that show one: here just the winner's.
  for (auto& kill : board->playersKill) markers += kill->GetTransform().Parent()->GetObject().ActiveSelf();
  EXPECT_EQ(markers, 1);
  EXPECT_EQ(board->playersKill[0]->text, "2");

  Tap(board->cont.Get());
  EXPECT_TRUE(Shown(ui->transition));
  // The wipe is looked at twice: at 0.3 s it must hide everything with the old screen still
  // beneath, and at 2 s in all it must be gone with the menu in place.
  RunSeconds(0.3);
  EXPECT_GT(ui->uiTransition->background->color.a, 0.99f) << "covered while the level reloads";
  EXPECT_EQ(ui->currState, UISTATE::WIN) << "the screen changes under the cover";
  RunSeconds(1.7);
  EXPECT_EQ(ui->currState, UISTATE::MENU);
  EXPECT_FALSE(Shown(ui->win));
  EXPECT_FALSE(Shown(ui->transition)) << "the wipe hides itself when uncovered";
  EXPECT_EQ(ui->uiMenu->level->text, "LEVEL 2");
  EXPECT_EQ(gm->LoadedStage(), 2);
}

TEST_F(ScreensTest, ALossOffersRetryStraightToTheCountdownOnTheSameLevel) {
  BootToMenu();
  PlayToRace();
  Finish(6, 1);
  RunSeconds(3.1);
  ASSERT_EQ(ui->currState, UISTATE::LOSE);
  EXPECT_EQ(ui->uiLose->position->text, "6TH");
  // Rows count from 0, so sixth place is row 5.
  EXPECT_EQ(ui->uiLose->playersName[5]->text, "Player");
  Tap(ui->uiLose->retry.Get());
  RunSeconds(1.0);
  EXPECT_EQ(ui->currState, UISTATE::COUNTDOWN);
  EXPECT_FALSE(Shown(ui->lose));
  EXPECT_FALSE(Shown(ui->mainMenu));
  EXPECT_EQ(gm->Level(), 1);
  // Enough for the three counts and GO!, which end before 3.6 s in the countdown test above.
  RunSeconds(3.7);
  EXPECT_TRUE(gm->IsGameplay()) << "the retried race starts";
}

TEST_F(ScreensTest, PauseHaltsTheRaceAndResumeCountsDownInRealTime) {
  BootToMenu();
  PlayToRace();
  RunSeconds(1);
  Tap(ui->uiGameplay->pauseButton.Get());
  UIPause* pause = ui->uiGameplay->pause.Get();
  ASSERT_TRUE(ui->uiGameplay->PauseOpen());
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  // The racers run along z, so an unchanged z over two seconds shows the halt.
  const float z = gm->Player()->Position().z;
  RunSeconds(2);
  EXPECT_FLOAT_EQ(gm->Player()->Position().z, z) << "the race is halted while the dialog is open";

  Tap(pause->resume.Get());
  // Looks 0.6 s into each count: 3 at 0.6 s, 2 at 1.6 s, 1 at 2.6 s, and the race running at 3.6
  // s. The time scale stays 0 until then, so a countdown on scaled time would never move on.
  RunSeconds(0.6);
  EXPECT_EQ(pause->countdown->text, "3");
  RunSeconds(1);
  EXPECT_EQ(pause->countdown->text, "2");
  RunSeconds(1);
  EXPECT_EQ(pause->countdown->text, "1");
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  RunSeconds(1);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(ui->uiGameplay->PauseOpen());
  EXPECT_EQ(ui->currState, UISTATE::INGAME);
  RunSeconds(0.5);
  EXPECT_GT(gm->Player()->Position().z, z + 2) << "racing again";

  // The back key and the window losing focus open it too.
  Key(Key::Back);
  EXPECT_TRUE(ui->uiGameplay->PauseOpen());
  Key(Key::Back);
  // Four seconds outlast the resume countdown, after which the dialog closes.
  RunSeconds(4);
  EXPECT_FALSE(ui->uiGameplay->PauseOpen()) << "the back key resumes an open dialog";
  finger.Then([](InputState& in) { in.FeedFocusLost(); });
  RunFrames(2);
  EXPECT_TRUE(ui->uiGameplay->PauseOpen());
}

TEST_F(ScreensTest, HomeFromThePauseAbandonsTheRaceAndNoResultFollows) {
  BootToMenu();
  PlayToRace();
  // Home has to give the time scale back as well, or the game would stay halted on the menu.
  Tap(ui->uiGameplay->pauseButton.Get());
  Tap(ui->uiGameplay->pause->home.Get());
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(gm->IsGameplay()) << "nothing scores under the wipe";
  Finish(1, 5);  // a pad reached during the wipe
  EXPECT_EQ(gm->Score(), 0) << "an abandoned race cannot be scored";
  // Longer than the wipe and the three-second wait for a result put together, so a result still
  // pending from the abandoned race would have shown up by now.
  RunSeconds(5);
  EXPECT_EQ(ui->currState, UISTATE::MENU);
  EXPECT_FALSE(Shown(ui->gameplay));
  EXPECT_FALSE(Shown(ui->win));
  EXPECT_EQ(gm->Level(), 1);
}

TEST_F(ScreensTest, TheBackKeyByState) {
  BootToMenu();
  // On the menu: one pulse, the leave dialog a frame later; again: Cancel.
  Key(Key::Back);
  EXPECT_EQ(Vibration::Pulses(), std::vector<int>{25});
  EXPECT_EQ(ui->currState, UISTATE::LEAVE);
  EXPECT_TRUE(Shown(ui->leave));
  Key(Key::Back);
  RunSeconds(0.4);
  EXPECT_EQ(ui->currState, UISTATE::MENU);
  EXPECT_FALSE(Shown(ui->leave));

  // While a switch is pending (the blocker is up) the key is ignored.
  ui->UIState(UISTATE::SETTINGS, 0.5f);
  Vibration::ClearPulses();
  Key(Key::Back);
  EXPECT_TRUE(Vibration::Pulses().empty());
  RunSeconds(0.6);
  EXPECT_EQ(ui->currState, UISTATE::SETTINGS);
  Key(Key::Back);  // as Accept
  RunSeconds(0.6);
  EXPECT_EQ(ui->currState, UISTATE::MENU);
  EXPECT_FALSE(Shown(ui->settings));

  // Countdown, results: nothing, no pulse.
  Tap(ui->uiMenu->play.Get());
  // Cleared after the tap, since Play gives a pulse of its own. It is not cleared again, so the
  // empty list at the end answers for the back key in both the countdown and the result screen.
  Vibration::ClearPulses();
  Key(Key::Back);
  EXPECT_EQ(ui->currState, UISTATE::COUNTDOWN);
  RunSeconds(3.7);
  Finish(5, 1);
  RunSeconds(3.1);
  ASSERT_EQ(ui->currState, UISTATE::LOSE);
  Key(Key::Back);
  RunSeconds(1);
  EXPECT_EQ(ui->currState, UISTATE::LOSE);
  EXPECT_TRUE(Vibration::Pulses().empty());
}

TEST_F(ScreensTest, ConfirmOnTheLeaveDialogEndsTheGameWithStatusZero) {
  BootToMenu();
  Key(Key::Back);
  Tap(ui->uiLeave->confirm.Get());
  EXPECT_TRUE(Application::QuitRequested());
  // The quit is already requested when Run starts, so it returns with the exit status instead of
  // playing on.
  EXPECT_EQ(engine->Run(), 0);
}

}  // namespace

namespace {

using testsupport::ScreensTest;

TEST_F(ScreensTest, TheLoadingScreenCyclesItsTextAndItsBarRunsOneStepAhead) {
  // Only the loading screen, driven by hand: the boot's eight steps.
  engine->AddInputSource(&finger);
  auto loading = engine::Resources::LoadTemplate("Prefabs/UI/Loading");
  ASSERT_TRUE(loading);
  auto* canvas = scene().CreateObject("UI");
  canvas->AddComponent<engine::Canvas>();
  UILoading* screen = loading->Instantiate(scene(), &canvas->GetTransform())->GetComponent<UILoading>();
  RunFrames(1);
  // A dot is added every 0.75 s; the fifth entry checks that the text starts over after three
  // dots.
  const char* texts[] = {"LOADING", "LOADING.", "LOADING..", "LOADING...", "LOADING"};
  for (const char* t : texts) {
    EXPECT_EQ(screen->loading->text, t);
    RunSeconds(0.75);
  }
  // The steps add up to 0.9. The bar aims ahead by the size of the last one, 0.9 + 0.3 = 1.2,
  // which is past its end.
  const float steps[] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.3f};
  for (float v : steps) screen->AddLoadingBar(v);
  RunSeconds(0.4);
  // Compared with a tolerance because sums of 0.1f are not exact.
  EXPECT_NEAR(screen->currValue, 0.9f, 1e-5f);
  EXPECT_FLOAT_EQ(screen->loadingBar->Value(), 1.0f) << "aimed at 1.2, held at the bar's end";
}

}  // namespace

namespace {

using testsupport::ScreensTest;

TEST_F(ScreensTest, ASecondTapDuringTheWipeFindsTheCoverNotAnotherButton) {
  BootToMenu();
  PlayToRace();
  Finish(6, 1);
  RunSeconds(3.1);
  ASSERT_EQ(ui->currState, UISTATE::LOSE);
  Tap(ui->uiLose->cont.Get());
  Tap(ui->uiLose->retry.Get());  // too late: the wipe is up and catches it
  // Had the second tap reached Retry, the countdown would still be running after two seconds, so
  // the checks below would see it.
  RunSeconds(2);
  EXPECT_EQ(ui->currState, UISTATE::MENU) << "only the first tap's wipe ran";
  EXPECT_FALSE(Shown(ui->countdown));
  EXPECT_FALSE(gm->IsGameplay());
  EXPECT_FALSE(Shown(ui->transition));
}

}  // namespace
