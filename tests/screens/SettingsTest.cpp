// The settings screen and the pause dialog's switches: each drives its own
// preference, every change is saved, and the stored values reach the audio
// and the vibration at the next start whatever the switches start at.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ScreensFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "services/AudioManager.h"

using namespace engine;

namespace {

using testsupport::ScreensTest;

TEST_F(ScreensTest, SettingsSwitchesSaveAndTheStoredValuesApplyAtTheNextStart) {
  BootToMenu();
  const std::string data = engine->DataDir();
  Tap(ui->uiMenu->settings.Get());
  ASSERT_EQ(ui->currState, UISTATE::SETTINGS);
  UISettings* settings = ui->uiSettings.Get();
  Vibration::ClearPulses();
  Tap(settings->Switch(UISettings::VIBRATE));
  EXPECT_EQ(Vibration::Pulses(), std::vector<int>{25}) << "turning vibration off gives one last pulse";
  EXPECT_FALSE(Vibration::Enabled());
  Tap(settings->Switch(UISettings::SOUND));
  Tap(settings->Switch(UISettings::MUSIC));
  EXPECT_EQ(Vibration::Pulses().size(), 1u) << "no pulses while vibration is off";
  AudioManager* audio = AudioManager::Instance();
  EXPECT_TRUE(audio->EffectSource()->mute);
  EXPECT_TRUE(audio->MusicSource()->mute);
  EXPECT_FALSE(gm->Sound());
  EXPECT_FALSE(gm->Vibrate());
  EXPECT_FALSE(gm->BGM());
  Tap(settings->accept.Get());
  RunSeconds(0.6);
  EXPECT_EQ(ui->currState, UISTATE::MENU);

  // A fresh start on the same save: everything stays off, silently.
  engine.reset();
  Vibration::ClearPulses();
  BootToMenu(FLUME_RESOURCES_DIR, data);
  audio = AudioManager::Instance();
  for (int i : {UISettings::SOUND, UISettings::VIBRATE, UISettings::MUSIC})
    EXPECT_FALSE(ui->uiSettings->Switch(i)->isOn) << "switch " << i;
  EXPECT_TRUE(audio->EffectSource()->mute);
  EXPECT_TRUE(audio->MusicSource()->mute);
  EXPECT_FALSE(Vibration::Enabled());
  EXPECT_TRUE(Vibration::Pulses().empty()) << "applying stored values makes no feedback";
  for (size_t i = 0; i < 3; ++i)
    EXPECT_FALSE(ui->uiGameplay->pause->toggleData[i].toggle->isOn) << "the pause switches mirror the settings";
}

TEST_F(ScreensTest, EachPauseSwitchDrivesItsOwnPreference) {
  BootToMenu();
  PlayToRace();
  Tap(ui->uiGameplay->pauseButton.Get());
  UIPause* pause = ui->uiGameplay->pause.Get();
  const struct {
    int pauseIndex;
    bool (GameManager::*stored)() const;
  } cases[] = {{0, &GameManager::Sound}, {1, &GameManager::BGM}, {2, &GameManager::Vibrate}};
  for (const auto& c : cases) {
    const bool others[] = {gm->Sound(), gm->BGM(), gm->Vibrate()};
    Tap(pause->toggleData[c.pauseIndex].toggle.Get());
    EXPECT_FALSE((gm->*c.stored)()) << "pause switch " << c.pauseIndex;
    EXPECT_FALSE(ui->uiSettings->Switch(UIPause::SettingsIndex(c.pauseIndex))->isOn);
    const bool now[] = {gm->Sound(), gm->BGM(), gm->Vibrate()};
    for (int k = 0; k < 3; ++k) {
      if (k == c.pauseIndex) continue;
      EXPECT_EQ(now[k], others[k]) << "pause switch " << c.pauseIndex << " moved " << k;
    }
  }
  RunSeconds(0.5);  // the knobs slide in real time, with the race halted
  EXPECT_FLOAT_EQ(pause->toggleData[1].handle->LocalPosition().x, -22.5f);
  EXPECT_FLOAT_EQ(pause->toggleData[1].backgroundOn->color.a, 0.0f);
}

TEST_F(ScreensTest, AMissingScreenIsReportedOnceAndSkippedSafely) {
  LogCapture log;
  BootToMenu(testsupport::ResourcesWithout({"Prefabs/UI/Countdown.json", "Prefabs/UI/Win.json"}));
  size_t named = 0;
  for (const auto& line : log.At(LogLevel::Error)) named += line.find("Prefabs/UI/Countdown") != std::string::npos;
  EXPECT_EQ(named, 1u);
  EXPECT_FALSE(ui->countdown);
  Tap(ui->uiMenu->play.Get());
  RunFrames(3);
  EXPECT_TRUE(gm->IsGameplay()) << "no countdown to show: the race starts at once";
  Finish(1, 1);
  RunSeconds(5);
  EXPECT_EQ(ui->currState, UISTATE::MENU) << "no win screen to show: back to the menu";
  EXPECT_EQ(ui->uiMenu->level->text, "LEVEL 2");
}

}  // namespace

namespace {

using testsupport::ScreensTest;

// A broken first level must not lock the player out: the race runs on another
// template, the save keeps its level, and the one line names the broken file.
TEST_F(ScreensTest, ABrokenFirstLevelIsRacedOnAnotherTemplateAndTheSavedLevelStays) {
  const std::string resources = testsupport::ResourcesWithout({});
  std::ofstream(resources + "/Prefabs/Stages/Stage1.json") << R"({"children": [)";
  LogCapture log;
  BootToMenu(resources);
  EXPECT_EQ(ui->uiMenu->notice->text, "");
  EXPECT_EQ(ui->uiMenu->level->text, "LEVEL 1");
  PlayToRace();
  EXPECT_EQ(gm->LoadedStage(), 2);
  Finish(6, 1);  // lost: the retry reloads the level and takes the same stand-in
  RunSeconds(3.1);
  Tap(ui->uiLose->retry.Get());
  RunSeconds(4.7);
  EXPECT_TRUE(gm->IsGameplay());
  EXPECT_EQ(gm->LoadedStage(), 2);
  EXPECT_EQ(gm->Level(), 1);
  std::vector<std::string> lines;
  for (const auto& line : log.At(LogLevel::Error))
    if (line.find("Level template") != std::string::npos) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u) << "said once per run";
  EXPECT_NE(lines[0].find("Prefabs/Stages/Stage1 is unusable"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("playing level 2 instead"), std::string::npos) << lines[0];
}

// Progress that cannot be kept is said on the menu: from the start when the data
// folder takes no file, and from the next menu on when a save fails mid-run.
TEST_F(ScreensTest, TheMenuSaysWhenProgressCannotBeSaved) {
  namespace fs = std::filesystem;
  const std::string notAFolder = testsupport::FreshDir("file") + "/data";
  std::ofstream(notAFolder) << "a file where the data folder should be";
  BootToMenu("", notAFolder);
  EXPECT_EQ(ui->uiMenu->notice->text, "Progress cannot be saved");
  EXPECT_FALSE(gm->ProgressSaved());

  BootToMenu("", testsupport::FreshDir("fine"));
  EXPECT_EQ(ui->uiMenu->notice->text, "");
  // The folder goes away under the running game (a card pulled out, say).
  const std::string data = engine->DataDir();
  fs::remove_all(data);
  std::ofstream(data) << "no longer a folder";
  PlayToRace();
  Finish(1, 1);
  RunSeconds(3.1);
  ASSERT_EQ(ui->currState, UISTATE::WIN);
  EXPECT_FALSE(gm->ProgressSaved());
  Tap(ui->uiWin->cont.Get());
  RunSeconds(2);
  ASSERT_EQ(ui->currState, UISTATE::MENU);
  EXPECT_EQ(ui->uiMenu->notice->text, "Progress cannot be saved");
  fs::remove(data);
  fs::create_directories(data);
  Tap(ui->uiMenu->inputName.Get());
  finger.Then([](InputState& in) { in.FeedText("Z"); });
  RunFrames(3);
  EXPECT_TRUE(gm->ProgressSaved()) << "the next save that reaches the disk clears it";
  EXPECT_EQ(ui->uiMenu->notice->text, "");
}

TEST_F(ScreensTest, WithNoLoadableLevelTheMenuSaysSoAndPlayLeavesThePlayerThere) {
  std::vector<std::string> stages;
  for (int level = 1; level <= 50; ++level) stages.push_back("Prefabs/Stages/Stage" + std::to_string(level) + ".json");
  LogCapture log;
  BootToMenu(testsupport::ResourcesWithout(stages));
  EXPECT_FALSE(gm->levelController);
  EXPECT_EQ(ui->uiMenu->notice->text, "This level could not be loaded");
  Tap(ui->uiMenu->play.Get());
  RunSeconds(5);
  EXPECT_EQ(ui->currState, UISTATE::MENU) << "no countdown into an empty sky";
  EXPECT_FALSE(gm->IsGameplay());
  EXPECT_TRUE(Shown(ui->mainMenu));
  EXPECT_TRUE(log.Contains("no level loaded"));
}

}  // namespace
