// The shipped content: generators reproduce the committed files, every
// template loads, every level meets the race contract, and the autopilot
// finishes early, middle and late levels the same way for the same seed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GameFixture.h"
#include "app/Autopilot.h"
#include "app/GameBoot.h"
#include "core/Const.h"
#include "core/LevelContract.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/Log.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(ContentTest, LevelGeneratorReproducesTheCommittedFiles) {
  const std::string cmd = std::string(FLUME_BINARY_DIR) + "/levelgen --check --out " + FLUME_RESOURCES_DIR;
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "run build/release/levelgen and commit what it writes";
}

class TemplatesTest : public testsupport::GameFixture {};

TEST_F(TemplatesTest, EveryTemplateLoadsAndEveryLevelMeetsTheContract) {
  LogCapture log;
  int templates = 0;
  for (const auto& entry : fs::recursive_directory_iterator(std::string(FLUME_RESOURCES_DIR) + "/Prefabs")) {
    if (entry.path().extension() != ".json") continue;
    std::string path = fs::relative(entry.path(), FLUME_RESOURCES_DIR).replace_extension().string();
    auto t = Resources::LoadTemplate(path);
    ASSERT_TRUE(t) << path;
    ++templates;
    if (path.rfind(Const::STAGE_PATH, 0) == 0) {
      EXPECT_EQ(LevelContract::Check(*t), "") << path;
    }
  }
  EXPECT_GE(templates, 50 + 4 + 3);
  for (int level = 1; level <= Const::TOTAL_LEVEL; ++level) {
    auto t = Resources::LoadTemplate(Const::STAGE_PATH + std::to_string(level));
    ASSERT_TRUE(t) << level;
    SceneObject* o = t->Instantiate(scene());
    scene().Destroy(o);
    RunFrames(1);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  for (const auto& line : log.At(LogLevel::Warning))
    EXPECT_NE(line.find("Prefabs/Stages/Stage"), std::string::npos) << line;  // only the loader's path lines
}

// One whole race on the autopilot, as `flumerush --autoplay` runs it.
struct RaceResult {
  std::string line;
  std::vector<std::string> sounds;  // what the null audio output played, in order
};

RaceResult Race(int level, uint64_t seed) {
  EngineConfig config;
  config.headless = config.noRender = true;
  config.fixedDt = 1.0 / 60;
  config.seed = seed;
  config.dataDir = testsupport::FreshDir("race" + std::to_string(level) + "-" + std::to_string(seed));
  config.resourcesDir = FLUME_RESOURCES_DIR;
  {
    PrefsStore store(config.dataDir);
    UserData record;
    record.level = level;
    store.SetString(UserData::KEY, record.ToJson());
    store.Flush();
  }
  const std::string report = config.dataDir + "/report.jsonl";
  ForgetGameSingletons();
  Engine eng(config);
  Autopilot autopilot;
  eng.AddInputSource(&autopilot);
  RaceFlow* flow = BootGame(eng);
  flow->races = 1;
  flow->reportPath = report;
  eng.Run();
  std::ifstream in(report);
  RaceResult r;
  std::getline(in, r.line);
  for (const auto& e : AudioBackend::Recorded()) r.sounds.push_back(e.clip);
  return r;
}

TEST(AutopilotTest, FinishesEarlyMiddleAndLateLevelsTheSameWayEachTime) {
  for (int level : {1, 25, 50}) {
    const RaceResult first = Race(level, 7);
    const RaceResult again = Race(level, 7);
    ASSERT_FALSE(first.line.empty()) << level;
    const Json j = Json::parse(first.line);
    EXPECT_EQ(j["level"], level);
    EXPECT_EQ(j["template"], level);
    EXPECT_NE(j["result"], "timeout") << first.line;
    EXPECT_GE(j["multiplier"].get<int>(), 1);
    EXPECT_GT(j["raceSeconds"].get<double>(), 20.0) << "a race that feels like one";
    EXPECT_EQ(first.line, again.line) << "same seed, same race";
    EXPECT_EQ(first.sounds, again.sounds);
    // The music starts once, knock-offs hit, and the landing sounds its three clips together.
    ASSERT_GE(first.sounds.size(), 4u);
    EXPECT_EQ(first.sounds.front(), "WaterStream");
    const std::vector<std::string> landing(first.sounds.end() - 3, first.sounds.end());
    EXPECT_EQ(landing, (std::vector<std::string>{"WaterSplash", "Finish_Cheer", "Finish_Landing"}));
    const auto hits = std::count(first.sounds.begin(), first.sounds.end(), "Hit");
    EXPECT_EQ(hits, j["kills"].get<int>());
  }
  Log::SetConsoleLevel(LogLevel::Info);
}

}  // namespace
