/*
 * Drives GameManager through whole races without a player: Live sets up the state of a running
 * race, FinishGame ends it, and the tests then read the score, the saved record, the analytics
 * events and the UI state. Level loads and the delayed result run as routines, so they advance
 * while frames are run. The saved record lives under the "_data" key and is checked both in Prefs
 * and through a second store opened on the same directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "GameFixture.h"
#include "engine/loop/Analytics.h"
#include "engine/loop/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/resources/Resources.h"
#include "race/LevelController.h"

using namespace engine;

namespace {

class GameManagerTest : public testsupport::GameFixture {
 protected:
  GameManager* gm = nullptr;
  void SetUp() override {
    GameFixture::SetUp();
    gm = scene().CreateObject("GameManager")->AddComponent<GameManager>();
    // Preload is a routine and loads a level of its own, so the frames below must pass before a
    // test changes any state.
    gm->StartRoutine(gm->Preload());
    RunFrames(12);  // boot's own level load is done
  }
  // A race as the countdown would start it.
  void Live(int position, int kills, int multiplier) {
    // FinishGame clears the gameplay flag, so a test that finishes several races has to call this
    // before each one.
    gm->SetIsGameplay(true);
    gm->SetPosition(position);
    gm->SetTempKill(kills);
    gm->SetMultiplier(multiplier);
  }
};

TEST_F(GameManagerTest, ScoreIsMultiplierTimesKillsAndPositionBonus) {
  struct Case {
    int position, kills, multiplier, score;
  };
  // The score is multiplier * (100 * kills + bonus). First place with 3 kills and multiplier 5
  // gives 5 * (300 + 1000) = 6500; third with 1 kill and multiplier 2 gives 2 * (100 + 600) =
  // 1400. Position 0 earns the same 100 as eighth place.
  const Case cases[] = {{1, 3, 5, 6500}, {8, 0, 1, 100}, {2, 0, 1, 800}, {3, 1, 2, 1400}, {4, 0, 1, 500},
                        {5, 0, 1, 400},  {6, 0, 1, 300}, {7, 0, 1, 200}, {0, 0, 1, 100}};
  for (const auto& c : cases) {
    Live(c.position, c.kills, c.multiplier);
    gm->FinishGame(c.position < 4);
    EXPECT_EQ(gm->Score(), c.score) << "position " << c.position;
    EXPECT_FALSE(gm->IsGameplay());
  }
}

TEST_F(GameManagerTest, OnlyTheFirstFinishCountsAndBestScoreSavesWhenStrictlyHigher) {
  Live(1, 0, 2);
  gm->FinishGame(true);
  EXPECT_EQ(gm->BestScore(), 2000);
  // The race is already over, so this multiplier must not count: it would turn 2000 into 10000.
  gm->SetMultiplier(10);
  gm->FinishGame(true);  // a second pad contact in the same race
  EXPECT_EQ(gm->Score(), 2000);

  // A fresh store reads the data directory itself, so this passes only if the record has reached
  // the disk.
  PrefsStore onDisk(engine->DataDir());
  EXPECT_NE(onDisk.GetString("_data").find("\"bestScore\":2000"), std::string::npos);

  Live(4, 0, 4);  // an equal score on a lost race leaves the record alone
  // Fourth place with multiplier 4 scores 4 * 500 = 2000, equal to the record. Any save would
  // overwrite the marker, so finding it intact shows that nothing was written.
  Prefs::SetString("_data", "marker");
  gm->FinishGame(false);
  EXPECT_EQ(Prefs::GetString("_data"), "marker");
  Live(1, 1, 2);
  gm->FinishGame(true);
  EXPECT_EQ(gm->BestScore(), 2200);
}

TEST_F(GameManagerTest, ResultRoutineSendsEventsWaitsAndRaisesLevelOnAWin) {
  gm->SetLevel(3);
  Analytics::Clear();
  Live(2, 0, 1);
  gm->FinishGame(true);
  ASSERT_EQ(Analytics::Events().size(), 1u);
  EXPECT_EQ(Analytics::Events()[0].name, "level_end");
  EXPECT_EQ(Analytics::Events()[0].parameters, (Analytics::Parameters{{"level", "3"}}));
  EXPECT_EQ(gm->Level(), 4) << "the won level is saved with the score";
  EXPECT_NE(PrefsStore(engine->DataDir()).GetString("_data").find("\"level\":4"), std::string::npos)
      << "on disk at once: closing the game during the result's wait keeps it";
  Time::SetTimeScale(0);
  RunSeconds(5);
  EXPECT_NE(UIManager::Instance()->currState, UISTATE::WIN) << "the result waits for scaled time";
  Time::SetTimeScale(1);
  // The wait is about 3 s of scaled time: 2.9 s is too early, and the next 0.3 s passes it. The 5
  // s spent at time scale 0 count for nothing.
  RunSeconds(2.9);
  EXPECT_NE(UIManager::Instance()->currState, UISTATE::WIN);
  RunSeconds(0.3);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::WIN);

  Analytics::Clear();
  Live(5, 0, 1);
  gm->FinishGame(false);
  EXPECT_EQ(Analytics::Events()[0].name, "level_fail");
  EXPECT_EQ(Analytics::Events()[0].parameters[0].second, "4");
  RunSeconds(3.3);
  EXPECT_EQ(gm->Level(), 4);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::LOSE);
}

TEST_F(GameManagerTest, AWinLoadsTheNextLevelAheadUnlessNoRaceFollows) {
  Live(1, 0, 1);
  gm->SetNoRaceAfterThis(true);
  gm->FinishGame(true);
  EXPECT_FALSE(gm->PreparingNextLevel()) << "the run ends with this race";

  gm->StartRoutine(gm->LoadLevel(true));
  RunFrames(12);
  Live(1, 0, 1);
  gm->SetNoRaceAfterThis(false);
  gm->FinishGame(true);
  EXPECT_EQ(gm->PreparingNextLevel(), Resources::LoadsInBackground()) << "the next level loads while the result shows";
}

TEST_F(GameManagerTest, ALevelLoadDropsAResultStillWaitingToBeShown) {
  // Home from the pause dialog reloads the level under the wipe: a landing just
  // before it must not bring up a result screen over the menu.
  Live(1, 0, 1);
  gm->FinishGame(true);
  gm->StartRoutine(gm->LoadLevel(true));
  RunSeconds(4);
  EXPECT_NE(UIManager::Instance()->currState, UISTATE::WIN);
}

TEST_F(GameManagerTest, LoadsTheSavedLevelAndPicksAtRandomPastTheLast) {
  struct Case {
    int saved;
    int lo, hi;
  };
  // Up to 50 the saved level is loaded as it is; 51 and 77 draw a stage from 1 to 49.
  for (const Case c : {Case{12, 12, 12}, Case{50, 50, 50}, Case{51, 1, 49}, Case{77, 1, 49}}) {
    gm->SetLevel(c.saved);
    std::set<int> seen;
    // One draw could repeat the last, so six are made and at least two of them must differ.
    for (int retry = 0; retry < 6; ++retry) {
      gm->StartRoutine(gm->LoadLevel(false));
      RunFrames(12);
      ASSERT_TRUE(gm->levelController) << c.saved;
      EXPECT_GE(gm->LoadedStage(), c.lo);
      EXPECT_LE(gm->LoadedStage(), c.hi);
      EXPECT_EQ(gm->Position(), 8);
      EXPECT_FALSE(gm->IsGameplay());
      seen.insert(gm->LoadedStage());
    }
    if (c.lo != c.hi) {
      EXPECT_GT(seen.size(), 1u) << "a new draw on every load";
    }
  }
  EXPECT_EQ(scene().FindObjectsOfType<LevelController>().size(), 1u) << "the previous level is gone";
}

TEST_F(GameManagerTest, BrokenLevelFallsBackToLevelOne) {
  // A private resource root where stage 1 is sound, stage 2 holds a bare LevelController and stage
  // 3 does not exist. The linked folders supply the shared assets.
  const std::string root = testsupport::FreshDir("levels");
  std::filesystem::create_directories(root + "/Prefabs/Stages");
  std::filesystem::copy_file(std::string(FLUME_RESOURCES_DIR) + "/Prefabs/Stages/Stage1.json",
                             root + "/Prefabs/Stages/Stage1.json");
  std::ofstream(root + "/Prefabs/Stages/Stage2.json") << R"({"components": [{"type": "LevelController"}]})";
  std::filesystem::create_symlink(std::string(FLUME_RESOURCES_DIR) + "/Materials", root + "/Materials");
  std::filesystem::create_symlink(std::string(FLUME_RESOURCES_DIR) + "/Prefabs/Racers", root + "/Prefabs/Racers");
  std::filesystem::create_symlink(std::string(FLUME_RESOURCES_DIR) + "/Settings", root + "/Settings");
  Resources::SetRoot(root);
  for (int level : {2, 3}) {  // breaks the contract; missing
    LogCapture log;
    gm->SetLevel(level);
    gm->StartRoutine(gm->LoadLevel(false));
    RunFrames(12);
    EXPECT_EQ(gm->LoadedStage(), 1);
    EXPECT_TRUE(gm->levelController);
    EXPECT_TRUE(log.Contains("playing level 1 instead")) << level;
  }
  // The root is static state, so it goes back to the real resources before another test loads
  // anything.
  Resources::SetRoot(FLUME_RESOURCES_DIR);
}

TEST_F(GameManagerTest, VerticalFieldOfView) {
  // Tall screens widen the vertical angle: 2 * atan(tan(20°) / 0.5625) is 65.81°. At aspect 1 the
  // 40° come back unchanged.
  EXPECT_NEAR(GameManager::CalcVertivalFOV(40, 0.5625f), 65.81f, 0.01f);
  EXPECT_NEAR(GameManager::CalcVertivalFOV(40, 1.0f), 40.0f, 1e-4f);
}

TEST_F(GameManagerTest, FreshBootHasTheDefaultRecord) {
  EXPECT_EQ(gm->Level(), 1);
  EXPECT_EQ(gm->Name(), "Player");
  EXPECT_EQ(gm->BestScore(), 0);
  EXPECT_FALSE(Prefs::HasKey("_data"));
  EXPECT_EQ(Application::TargetFrameRate(), 60);
  EXPECT_EQ(Screen::SleepTimeout(), Screen::kNeverSleep);
  EXPECT_FALSE(Input::MultiTouchEnabled());
}

}  // namespace
