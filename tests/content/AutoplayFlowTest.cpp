// The built-in player through the real screens when the game does not go the
// happy way: a lost race is retried, a race paused under it is resumed, and a
// Play that cannot start a race ends the run instead of tapping for ever.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "GameFixture.h"
#include "app/Autopilot.h"
#include "app/GameBoot.h"
#include "app/RaceReport.h"
#include "engine/loop/Application.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "ui/UIGameplay.h"

using namespace engine;

namespace {

// Loses focus once, a second into the first race: the window went behind another.
class FocusThief final : public InputSource {
 public:
  void Pump(InputState& input, uint64_t) override {
    GameManager* gm = GameManager::Instance();
    if (stolen || !gm || !gm->IsGameplay()) return;
    if (++raceFrames == 60) {
      input.FeedFocusLost();
      stolen = true;
    }
  }
  bool stolen = false;
  int raceFrames = 0;
};

// `flumerush --autoplay --races N --report FILE`, in process, frame by frame.
class AutoplayRun {
 public:
  AutoplayRun(Autopilot::Strategy strategy, int races, const std::string& resources = FLUME_RESOURCES_DIR)
      : autopilot(strategy) {
    EngineConfig config;
    config.headless = config.noRender = true;
    config.fixedDt = 1.0 / 60;
    config.seed = 7;
    config.dataDir = testsupport::FreshDir("autoplay");
    config.resourcesDir = resources;
    reportPath = config.dataDir + "/report.jsonl";
    eng = std::make_unique<Engine>(config);
    eng->AddInputSource(&autopilot);
    eng->AddInputSource(&thief);
    EXPECT_TRUE(BootGame(*eng));
    report = eng->GetScene().CreateObject("RaceReport")->AddComponent<RaceReport>();
    report->races = races;
    std::string error;
    EXPECT_TRUE(report->OpenReport(reportPath, error)) << error;
  }
  ~AutoplayRun() { Log::SetConsoleLevel(LogLevel::Info); }

  /// Frames until the game quits or `seconds` have passed; `watch` sees every frame.
  template <class F>
  void RunUntilQuit(double seconds, F watch) {
    for (long long f = 0; f < static_cast<long long>(seconds * 60) && !Application::QuitRequested(); ++f) {
      eng->RunFrame();
      watch();
    }
  }
  std::vector<Json> Lines() const {
    std::vector<Json> lines;
    std::ifstream in(reportPath);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
  }

  Autopilot autopilot;
  FocusThief thief;
  std::unique_ptr<Engine> eng;
  RaceReport* report = nullptr;
  std::string reportPath;
};

TEST(AutoplayFlowTest, ALostRaceIsRetriedFromTheCountdownOnTheSameLevel) {
  AutoplayRun run(Autopilot::Strategy::NEVER, 2);
  run.thief.stolen = true;  // no pause here
  std::vector<UISTATE> states;
  run.RunUntilQuit(200, [&] {
    const UISTATE s = UIManager::Instance()->currState;
    if (states.empty() || states.back() != s) states.push_back(s);
  });
  const auto lines = run.Lines();
  ASSERT_EQ(lines.size(), 2u);
  for (const Json& line : lines) {
    EXPECT_EQ(line["result"], "lose") << line;
    EXPECT_EQ(line["level"], 1) << line;
  }
  const auto lose = std::find(states.begin(), states.end(), UISTATE::LOSE);
  ASSERT_NE(lose, states.end());
  ASSERT_NE(lose + 1, states.end());
  EXPECT_EQ(lose[1], UISTATE::COUNTDOWN) << "RETRY, not the way back through the menu";
  EXPECT_EQ(GameManager::Instance()->Level(), 1);
}

TEST(AutoplayFlowTest, ARacePausedUnderThePlayerIsResumedAndFinished) {
  AutoplayRun run(Autopilot::Strategy::AUTOPILOT, 1);
  bool paused = false;
  run.RunUntilQuit(120, [&] {
    UIManager* ui = UIManager::Instance();
    paused = paused || (ui->uiGameplay && ui->uiGameplay->PauseOpen());
  });
  EXPECT_TRUE(run.thief.stolen);
  EXPECT_TRUE(paused) << "losing focus pauses the race";
  const auto lines = run.Lines();
  ASSERT_EQ(lines.size(), 1u) << "the race never went on";
  EXPECT_TRUE(lines[0]["result"] == "win" || lines[0]["result"] == "lose") << lines[0];
  EXPECT_FALSE(run.autopilot.GaveUp());
}

TEST(AutoplayFlowTest, APlayThatCannotStartARaceEndsTheRunAsFailed) {
  namespace fs = std::filesystem;
  const std::string resources = testsupport::FreshDir("no-levels");
  fs::copy(FLUME_RESOURCES_DIR, resources, fs::copy_options::recursive);
  fs::remove_all(resources + "/Prefabs/Stages");
  LogCapture log;
  AutoplayRun run(Autopilot::Strategy::AUTOPILOT, 1, resources);
  run.RunUntilQuit(120, [] {});
  EXPECT_TRUE(Application::QuitRequested()) << "still tapping Play after two minutes";
  EXPECT_TRUE(run.autopilot.GaveUp());
  EXPECT_TRUE(log.Contains("nothing happened")) << "the run says why it ends";
  EXPECT_TRUE(run.Lines().empty());
}

}  // namespace
