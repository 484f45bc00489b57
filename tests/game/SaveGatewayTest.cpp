#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "GameFixture.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/resources/Resources.h"

using namespace engine;

namespace {

// The game manager as the only way to the save record, used in any order.
class SaveGatewayTest : public testsupport::GameFixture {
 protected:
  GameManager* NewManager() { return scene().CreateObject("GameManager")->AddComponent<GameManager>(); }
};

// A setting changed before the boot loaded the record wrote a default record
// over the stored one.
TEST_F(SaveGatewayTest, ASetterBeforeTheBootKeepsTheStoredRecord) {
  Prefs::SetString("_data", R"({"level":12,"bestScore":900,"name":"Ann"})");
  GameManager* gm = NewManager();
  gm->SetSound(false);
  UserData stored;
  ASSERT_TRUE(UserData::FromJson(Prefs::GetString("_data"), stored));
  EXPECT_EQ(stored.level, 12);
  EXPECT_EQ(stored.bestScore, 900);
  EXPECT_EQ(stored.name, "Ann");
  EXPECT_FALSE(stored.sound);

  gm->StartRoutine(gm->Preload());
  RunFrames(12);
  EXPECT_EQ(gm->Level(), 12);
  EXPECT_FALSE(gm->Sound()) << "the boot does not undo the early change";
}

TEST_F(SaveGatewayTest, AWinAtTheHighestLevelNeverOverflows) {
  GameManager* gm = NewManager();
  for (int top : {UserData::MOST_LEVEL, std::numeric_limits<int>::max()}) {
    gm->SetLevel(top);
    gm->AddLatestLevel();
    EXPECT_EQ(gm->Level(), top);
  }
  gm->SetLevel(UserData::MOST_LEVEL - 1);
  gm->AddLatestLevel();
  EXPECT_EQ(gm->Level(), UserData::MOST_LEVEL);
}

// With level 1 itself unusable every later load fails the same way; it is
// said once, and each load still ends.
TEST_F(SaveGatewayTest, NoLoadableLevelIsReportedOnceAndEveryLoadEnds) {
  const std::string root = testsupport::FreshDir("no-levels");
  std::filesystem::create_directories(root + "/Prefabs/Stages");
  std::ofstream(root + "/Prefabs/Stages/Stage1.json") << R"({"children": [)";
  Resources::SetRoot(root);
  GameManager* gm = NewManager();
  gm->SetLevel(4);
  LogCapture log;
  for (int load = 0; load < 3; ++load) {
    engine::RoutineHandle h = gm->StartRoutine(gm->LoadLevel(false));
    RunFrames(12);
    EXPECT_FALSE(h.Running());
    EXPECT_FALSE(gm->levelController);
  }
  size_t noLevel = 0;
  for (const auto& line : log.At(LogLevel::Error)) noLevel += line.find("no level loaded") != std::string::npos;
  EXPECT_EQ(noLevel, 1u);
  Resources::SetRoot(FLUME_RESOURCES_DIR);
}

}  // namespace
