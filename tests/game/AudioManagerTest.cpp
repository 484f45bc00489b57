#include <gtest/gtest.h>

#include <filesystem>

#include "GameFixture.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class AudioManagerTest : public testsupport::GameFixture {
 protected:
  testsupport::StepCounter* clock = nullptr;
  AudioManager* audio = nullptr;
  GameManager* gm = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    clock = scene().CreateObject("Clock")->AddComponent<testsupport::StepCounter>();
    gm = scene().CreateObject("GameManager")->AddComponent<GameManager>();
    gm->StartRoutine(gm->Preload());
    audio = AudioManager::Instance();
  }
  /// Runs the preload to its end; returns how many physics steps it took.
  long long Preload() {
    const long long start = clock->steps;
    RoutineHandle h = audio->StartRoutine(audio->Preload());
    while (h.Running() && clock->steps - start < 100) RunFrames(1);
    return clock->steps - start;
  }
  static std::vector<std::string> Played(AudioEventKind kind) {
    std::vector<std::string> names;
    for (const auto& e : AudioBackend::Recorded())
      if (e.kind == kind) names.push_back(e.clip);
    return names;
  }
};

TEST_F(AudioManagerTest, EveryValueNamesItsClip) {
  const std::pair<int, const char*> cases[] = {
      {0, "Accept"}, {1, "Buy"}, {2, "Coin"},           {3, "Decline"},      {4, "Win"},          {5, "Lose"},
      {6, "Ready"},  {7, "Go"},  {8, "Finish_Landing"}, {9, "Finish_Cheer"}, {10, "WaterSplash"}, {11, "Hit"},
      {12, ""},      {-1, ""}};
  for (const auto& [tag, name] : cases) EXPECT_EQ(AudioManager::SBSFX(tag), name) << tag;
}

TEST_F(AudioManagerTest, PreloadFillsBothTablesOneClipAStepAndPlaysBySlot) {
  AudioBackend::ClearRecorded();
  audio->PlaySFX(SFX::HIT);
  audio->PlayBGM(BGM::BGM);
  EXPECT_TRUE(AudioBackend::Recorded().empty()) << "before the preload nothing plays";

  EXPECT_EQ(Preload(), 1 + 12 + 1) << "one step to set up, then one per clip";
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(audio->Clip(static_cast<SFX>(i))) << i;
    EXPECT_EQ(audio->Clip(static_cast<SFX>(i))->Name(), AudioManager::SBSFX(i));
  }
  ASSERT_TRUE(audio->Clip(BGM::BGM));
  EXPECT_EQ(audio->Clip(BGM::BGM)->Name(), "WaterStream");

  // Effects layer, even twice in one frame; the three landing sounds in order.
  for (SFX s : {SFX::HIT, SFX::HIT, SFX::SPLASH, SFX::FINISH_CHEER, SFX::FINISH_HOLE}) audio->PlaySFX(s);
  EXPECT_EQ(Played(AudioEventKind::OneShot),
            (std::vector<std::string>{"Hit", "Hit", "WaterSplash", "Finish_Cheer", "Finish_Landing"}));

  audio->PlayBGM(BGM::BGM);
  RunFrames(10);
  audio->PlayBGM(BGM::BGM);  // again: from the start, still looping
  const auto music = Played(AudioEventKind::Play);
  EXPECT_EQ(music, (std::vector<std::string>{"WaterStream", "WaterStream"}));
  EXPECT_TRUE(AudioBackend::Recorded().back().loop);
  EXPECT_TRUE(audio->MusicSource()->IsPlaying());
}

TEST_F(AudioManagerTest, MutingSilencesEffectsOnlyAndSavesTheInverse) {
  Preload();
  audio->PlayBGM(BGM::BGM);
  AudioBackend::ClearRecorded();

  audio->MuteSound(true);
  audio->PlaySFX(SFX::ACCEPT);
  ASSERT_EQ(AudioBackend::Recorded().size(), 1u);
  EXPECT_TRUE(AudioBackend::Recorded()[0].muted);
  EXPECT_FALSE(gm->Sound());
  EXPECT_TRUE(audio->MusicSource()->IsPlaying()) << "the music plays on";

  audio->MuteSound(false);
  audio->PlaySFX(SFX::ACCEPT);
  EXPECT_FALSE(AudioBackend::Recorded().back().muted);
  EXPECT_TRUE(gm->Sound());

  audio->MuteBGM(true);
  EXPECT_FALSE(gm->BGM());
  EXPECT_TRUE(audio->MusicSource()->IsPlaying()) << "the music setting is only recorded";
  EXPECT_FALSE(audio->EffectSource()->mute);
  audio->MuteBGM(false);
  EXPECT_TRUE(gm->BGM());
}

TEST_F(AudioManagerTest, AMissingClipLeavesItsSlotEmptyAndTheRestLoad) {
  const std::string root = testsupport::FreshDir("store");
  fs::create_directories(root + "/Audio/SFX");
  for (const auto& entry : fs::directory_iterator(std::string(FLUME_RESOURCES_DIR) + "/Audio/SFX"))
    if (entry.path().stem() != "Coin")
      fs::create_symlink(entry.path(), root + "/Audio/SFX/" + entry.path().filename().string());
  Resources::SetRoot(root);
  LogCapture log;
  EXPECT_EQ(Preload(), 14);
  EXPECT_TRUE(log.Contains("This Path: Audio/SFX/Coin may not be found, therefore return null"));
  EXPECT_FALSE(audio->Clip(SFX::COIN));
  for (int i = 3; i < 12; ++i) EXPECT_TRUE(audio->Clip(static_cast<SFX>(i))) << i;
  EXPECT_TRUE(audio->Clip(BGM::BGM));
  AudioBackend::ClearRecorded();
  audio->PlaySFX(SFX::COIN);
  EXPECT_TRUE(AudioBackend::Recorded().empty());
  Resources::SetRoot(FLUME_RESOURCES_DIR);
}

}  // namespace
