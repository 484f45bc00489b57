// The shipped content: generators reproduce the committed files, every
// template loads, every level meets the race contract, and seeded autopilot
// sessions through the real screens end as pinned.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>

#include "GameFixture.h"
#include "SameTemplate.h"
#include "app/Autopilot.h"
#include "app/GameBoot.h"
#include "app/RaceReport.h"
#include "core/Const.h"
#include "core/LevelContract.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(ContentTest, LevelGeneratorReproducesTheCommittedFiles) {
  const std::string cmd = std::string(FLUME_BINARY_DIR) + "/levelgen --check --out " + FLUME_RESOURCES_DIR;
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "run build/release/levelgen and commit what it writes";
}

TEST(ContentTest, ScreenGeneratorReproducesTheCommittedFiles) {
  const std::string cmd = std::string(FLUME_BINARY_DIR) + "/uigen --check --out " + FLUME_RESOURCES_DIR;
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "run build/release/uigen and commit what it writes";
}

TEST(ContentTest, AReportThatCannotBeWrittenIsRefusedBeforeAnythingRuns) {
  const std::string data = testsupport::FreshDir("report");
  const std::string cmd = std::string(FLUME_BINARY_DIR) + "/flumerush --headless --no-render --frames 1 --data-dir " +
                          data + " --report " + data + "/no/such/folder/report.jsonl 2>/dev/null";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << "a usage error, not a run whose lines are lost";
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

// Every shipped template is read the quick way, straight from its text, into
// the template its parsed JSON makes.
TEST_F(TemplatesTest, EveryTemplateReadsStraightFromItsTextAsFromItsJson) {
  int templates = 0;
  for (const auto& entry : fs::recursive_directory_iterator(std::string(FLUME_RESOURCES_DIR) + "/Prefabs")) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto direct = Template::ReadDirect(text, "T.json");
    const auto parsed = Template::FromJson(Json::parse(text), "T.json", error);
    ASSERT_TRUE(direct) << "taken the long way";
    ASSERT_TRUE(parsed) << error;
    testsupport::ExpectSameTemplate(*direct, *parsed);
    ++templates;
  }
  EXPECT_GE(templates, 50 + 4 + 3);
}

// One whole race on the autopilot, as `flumerush --autoplay` runs it.
struct RaceResult {
  std::string line;
  std::vector<std::string> sounds;  // what the null audio output played, in order
};

// `drawn` renders every frame offscreen; else nothing is drawn.
RaceResult Race(int level, uint64_t seed, Autopilot::Strategy strategy = Autopilot::Strategy::AUTOPILOT,
                bool drawn = false, int width = 540, int height = 960) {
  EngineConfig config;
  config.headless = true;
  config.noRender = !drawn;
  config.windowWidth = width;
  config.windowHeight = height;
  config.fixedDt = 1.0 / 60;
  config.seed = seed;
  config.dataDir = testsupport::FreshDir("race" + std::to_string(level) + "-" + std::to_string(seed) +
                                         (drawn ? "-drawn" : ""));
  config.resourcesDir = FLUME_RESOURCES_DIR;
  {
    PrefsStore store(config.dataDir);
    UserData record;
    record.level = level;
    store.SetString(UserData::KEY, record.ToJson());
    store.Flush();
  }
  const std::string report = config.dataDir + "/report.jsonl";
  Engine eng(config);
  Autopilot autopilot(strategy);
  eng.AddInputSource(&autopilot);
  EXPECT_TRUE(BootGame(eng));
  auto* observer = eng.GetScene().CreateObject("RaceReport")->AddComponent<RaceReport>();
  observer->races = 1;
  std::string error;
  EXPECT_TRUE(observer->OpenReport(report, error)) << error;
  eng.Run();
  std::ifstream in(report);
  RaceResult r;
  std::getline(in, r.line);
  // The audio manager's own sounds (its music and effects, on its object); the ride's play beside them.
  const auto& played = AudioBackend::Recorded();
  const auto music = std::find_if(played.begin(), played.end(), [](const auto& e) { return e.clip == "WaterStream"; });
  for (const auto& e : played)
    if (music != played.end() && e.source == music->source) r.sounds.push_back(e.clip);
  return r;
}

// The whole game on the autopilot, as `flumerush --autoplay --races 1` plays it:
// boot, tap Play on the menu, the countdown, the race, the result screen. A
// seeded race always ends the same way, so its figures are pinned: a change to a
// rule of the race, the flow or the content moves one of them.
TEST(AutopilotTest, SeededRacesThroughTheRealScreensEndAsPinned) {
  struct Case {
    int level;
    const char* result;
    int position, kills, multiplier, score;
  };
  // Level 1 is won from the front and level 25 from second place, each time with a
  // well-timed last dive onto the top pad; level 50 is lost just off the podium,
  // on the pad below the top one.
  const Case cases[] = {{1, "win", 1, 6, 10, 16000}, {25, "win", 2, 4, 10, 12000}, {50, "lose", 4, 3, 8, 6400}};
  for (const Case& c : cases) {
    const RaceResult r = Race(c.level, 7);
    ASSERT_FALSE(r.line.empty()) << c.level;
    const Json j = Json::parse(r.line);
    EXPECT_EQ(j["level"], c.level);
    EXPECT_EQ(j["template"], c.level);
    EXPECT_EQ(j["result"], c.result) << r.line;
    EXPECT_EQ(j["position"], c.position) << r.line;
    EXPECT_EQ(j["kills"], c.kills) << r.line;
    EXPECT_EQ(j["multiplier"], c.multiplier) << r.line;
    EXPECT_EQ(j["score"], c.score) << r.line;
    EXPECT_GT(j["raceSeconds"].get<double>(), 20.0) << "a race that feels like one";
    // What a player hears: the music, the Play tap, the countdown, a hit per
    // knock-off, the landing's three clips together, then the result's jingle.
    ASSERT_GE(r.sounds.size(), 10u);
    const std::vector<std::string> opening(r.sounds.begin(), r.sounds.begin() + 6);
    EXPECT_EQ(opening, (std::vector<std::string>{"WaterStream", "Accept", "Ready", "Ready", "Ready", "Go"}));
    const std::vector<std::string> ending(r.sounds.end() - 4, r.sounds.end());
    EXPECT_EQ(ending, (std::vector<std::string>{"WaterSplash", "Finish_Cheer", "Finish_Landing",
                                                std::string(c.result) == "win" ? "Win" : "Lose"}));
    EXPECT_EQ(std::count(r.sounds.begin(), r.sounds.end(), "Hit"), c.kills);
  }
  Log::SetConsoleLevel(LogLevel::Info);
}

// A seed replays the same race whether it is drawn or not: nothing the game
// decides may wait on a picture (the built-in player once tapped Play on the
// frame the menu came up, before an undrawn menu had been laid out).
TEST(AutopilotTest, ASeededRaceIsTheSameDrawnAndNotDrawn) {
  for (uint64_t seed : {2}) {
    // A small window keeps the drawing quick; both runs have it, as the finger's reach follows the screen.
    const RaceResult drawn = Race(1, seed, Autopilot::Strategy::AUTOPILOT, true, 180, 320);
    const RaceResult undrawn = Race(1, seed, Autopilot::Strategy::AUTOPILOT, false, 180, 320);
    ASSERT_FALSE(drawn.line.empty()) << seed;
    EXPECT_EQ(drawn.line, undrawn.line) << "seed " << seed;
    EXPECT_EQ(drawn.sounds, undrawn.sounds) << "seed " << seed;
  }
  Log::SetConsoleLevel(LogLevel::Info);
}

// Skill decides: on the same level and seed, a finger that never touches the
// screen loses with the smallest multiplier, one that only holds loses once the
// first levels are past and takes no more than a middling pad, and the
// autopilot, which aims its dives, wins with the top one.
TEST(AutopilotTest, EachStrategyFinishesWhereItsSkillPutsIt) {
  using S = Autopilot::Strategy;
  struct Case {
    int level;
    S strategy;
    const char* result;
    int minMultiplier, maxMultiplier;
  };
  const Case cases[] = {
      {1, S::NEVER, "lose", 1, 2},   {25, S::NEVER, "lose", 1, 2},   {25, S::HOLD, "lose", 3, 6},
      {25, S::ZIGZAG, "lose", 1, 10}, {25, S::AUTOPILOT, "win", 10, 10},
  };
  for (const Case& c : cases) {
    const RaceResult r = Race(c.level, 7, c.strategy);
    ASSERT_FALSE(r.line.empty()) << c.level;
    const Json j = Json::parse(r.line);
    EXPECT_EQ(j["result"], c.result) << r.line;
    EXPECT_GE(j["multiplier"].get<int>(), c.minMultiplier) << r.line;
    EXPECT_LE(j["multiplier"].get<int>(), c.maxMultiplier) << r.line;
  }
  Log::SetConsoleLevel(LogLevel::Info);
}

}  // namespace
