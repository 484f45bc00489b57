// Screen templates that are missing or broken: the log says what and where, and
// the game still gets to a race and back, also on the autopilot with a race budget.

#include <gtest/gtest.h>

#include "EditedResources.h"
#include "ScreensFixture.h"
#include "app/Autopilot.h"
#include "app/RaceReport.h"
#include "core/UserData.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

using namespace engine;

namespace {

using testsupport::ScreensTest;

// Boots the game on copies of the resource store with a screen template removed or edited, then
// checks both the logged message and that play carries on. The result-screen test goes through
// Autoplay, which runs a whole engine session to its end and hands back the report's lines to
// count. The menu test boots to the menu and then either starts a race from it or just lets time
// pass. Each case makes its LogCapture before booting, so messages logged while templates load are
// caught and none carry over from the case before.
class BrokenScreensTest : public ScreensTest {
 protected:
  /// Plays `races` races on the autopilot from `level`, as `--autoplay --races N` does;
  /// returns the report's lines. The run must end by itself well before the frame cap.
  std::vector<std::string> Autoplay(const std::string& resources, int level, int races) {
    EngineConfig config;
    config.resourcesDir = resources;
    config.dataDir = testsupport::FreshDir("autoplay-data");
    config.seed = 7;
    config.frames = kFrameCap;
    {
      // The starting level reaches the game only through this saved record, so it has to be
      // flushed into the data directory before Boot is given the same directory.
      PrefsStore store(config.dataDir);
      UserData record;
      record.level = level;
      store.SetString(UserData::KEY, record.ToJson());
      store.Flush();
    }
    Boot(config);
    Autopilot autopilot;
    engine->AddInputSource(&autopilot);
    EXPECT_TRUE(BootGame(*engine));
    // The race budget is set on this component, not in the config, so it must be in the scene with
    // its report open before Run.
    auto* report = scene().CreateObject("RaceReport")->AddComponent<RaceReport>();
    report->races = races;
    std::string error;
    const std::string path = config.dataDir + "/report.jsonl";
    EXPECT_TRUE(report->OpenReport(path, error)) << error;
    engine->Run();
    // A run stopped by config.frames would end with its count at about the cap, so a clearly
    // smaller count shows that something else ended it.
    EXPECT_LT(static_cast<long long>(Time::FrameCount()), kFrameCap - 1) << "the run ended by itself";
    // The autopilot is a local registered by pointer, while the engine outlives this function, so
    // it is taken out before it goes out of scope.
    engine->RemoveInputSource(&autopilot);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // 14400 frames, which is four minutes at 60 frames a second.
  static constexpr long long kFrameCap = 60 * 60 * 4;  // four minutes of play
};

TEST_F(BrokenScreensTest, ARaceBudgetEndsTheRunWhateverResultScreenThereIs) {
  struct Case {
    const char* what;
    std::string resources;
    int level;
    const char* logged;
  };
  const Case cases[] = {
      {"no win screen", testsupport::ResourcesWithout({"Prefabs/UI/Win.json"}, "no-win"), 1, "No usable Win screen"},
      {"no lose screen", testsupport::ResourcesWithout({"Prefabs/UI/Lose.json"}, "no-lose"), 50, "No usable Lose screen"},
      {"a win screen without Continue",
       testsupport::ResourcesEdited("Prefabs/UI/Win.json",
                                    [](Json& j) { testsupport::RootComponent(j, "UIWin")["cont"] = nullptr; }, "no-continue"),
       1, "Prefabs/UI/Win: UIWin.cont is empty"},
      {"a lose screen without Retry",
       testsupport::ResourcesEdited("Prefabs/UI/Lose.json",
                                    [](Json& j) { testsupport::RootComponent(j, "UILose")["retry"] = nullptr; }, "no-retry"),
       50, ""},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // Two races are the fewest that can tell a message logged once from one repeated at each
    // result, which would count 2 below.
    const auto lines = Autoplay(c.resources, c.level, 2);
    EXPECT_EQ(lines.size(), 2u) << c.what;
    if (!*c.logged) continue;  // still usable: nothing to say
    EXPECT_TRUE(log.Contains(c.logged)) << c.what;
    size_t skips = 0;
    for (const auto& line : log.At(LogLevel::Error)) skips += line.find(c.logged) != std::string::npos;
    EXPECT_EQ(skips, 1u) << c.what << ": said once, not at every race";
  }
}

TEST_F(BrokenScreensTest, EmptyOrOutOfRangeMenuFieldsAreLoggedAndThePlayerStillRaces) {
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;
    const char* logged;
    bool menuShown;  // else the game goes on without the menu
  };
  const Case cases[] = {
      {"play null", [](Json& j) { testsupport::RootComponent(j, "UIMenu")["play"] = nullptr; },
       "Prefabs/UI/MainMenu: UIMenu.play is empty", false},
      {"play names a label", [](Json& j) { testsupport::RootComponent(j, "UIMenu")["play"] = {{"ref", "menuLevel"}}; },
       "Prefabs/UI/MainMenu: UIMenu.play is empty", false},
      {"level null", [](Json& j) { testsupport::RootComponent(j, "UIMenu")["level"] = nullptr; },
       "Prefabs/UI/MainMenu: UIMenu.level is empty", true},
      {"inputName null", [](Json& j) { testsupport::RootComponent(j, "UIMenu")["inputName"] = nullptr; },
       "Prefabs/UI/MainMenu: UIMenu.inputName is empty", true},
      {"sizeDelta beyond a float",
       [](Json& j) {
         // 1e39 fits the double that JSON holds but is beyond the largest float, about 3.4e38, so
         // it fails only when the field is read as a float.
         for (auto& child : j["children"])
           if (child["name"] == "PlayButton") child["components"][0]["sizeDelta"] = {1e39, 1e39};
       },
       "sizeDelta: expected [x, y] within the float range", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    BootToMenu(testsupport::ResourcesEdited("Prefabs/UI/MainMenu.json", c.edit));
    EXPECT_TRUE(log.Contains(c.logged));
    if (c.menuShown) {
      EXPECT_EQ(ui->currState, UISTATE::MENU);
      PlayToRace();
    } else {
      // Nothing presses Play here, so gameplay within these four seconds can only come from the
      // game itself.
      RunSeconds(4);
      EXPECT_TRUE(gm->IsGameplay()) << "no menu to start from: the race starts by itself";
    }
  }
}

}  // namespace
