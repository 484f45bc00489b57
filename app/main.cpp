// flumerush: boots the engine and the game, then runs the frame loop.

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/FpsOverlay.h"
#include "app/FrameStats.h"
#include "app/GameBoot.h"
#include "app/RaceReport.h"
#include "app/UiSample.h"
#include "core/GameManager.h"
#include "engine/loop/Application.h"
#include "engine/loop/CommandLine.h"
#include "engine/loop/Engine.h"
#include "engine/loop/PlatformEvents.h"
#include "engine/render/Renderer.h"

namespace {

// Both the parser and the usage text work from this table, so a flag added here is accepted and
// listed together. An empty second entry marks a flag that takes no value.
const std::vector<engine::FlagSpec> kGameFlags = {
    {"--autoplay", "", "let the built-in player race"},
    {"--strategy", "NAME", "how the built-in player races: autopilot (default), never, hold, zigzag; implies --autoplay"},
    {"--races", "N", "quit after N finished races"},
    {"--report", "FILE", "append one JSON line per race to FILE (- for stdout)"},
    {"--ui-sample", "", "show the UI sample screen instead of the game"},
    {"--fps", "", "show the adaptive resolution's frame rate and sizes in a corner"},
    {"--frame-stats", "FILE", "write frame time figures (p50, p95, p99, worst, slow frames) to FILE on quitting"},
};

// Exit status 2 stands for a refused command line, as against 1 for a start or run that failed.
// The text goes to stderr, while --help prints the same usage to stdout.
int Usage(const std::string& error) {
  std::fprintf(stderr, "flumerush: %s\n\n%s", error.c_str(), engine::CommandLine::Usage("flumerush", kGameFlags).c_str());
  return 2;
}

}  // namespace

// Parses and checks the command line, boots the game, attaches the race report and runs the loop.
// The status from the loop is then overridden by failures that only show once the run is over.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto cl = engine::CommandLine::Parse(args, kGameFlags);
  switch (cl.outcome) {
    case engine::CommandLine::Outcome::Error: return Usage(cl.error);
    case engine::CommandLine::Outcome::Help:
      std::printf("%s", engine::CommandLine::Usage("flumerush", kGameFlags).c_str());
      return 0;
    case engine::CommandLine::Outcome::Version:
      std::printf("flumerush %s\n", FLUME_VERSION);
      return 0;
    case engine::CommandLine::Outcome::Run: break;
  }
  // -1 tells the race report to play on without a limit.
  int races = -1;
  if (cl.Has("--races")) {
    const std::string v = cl.Value("--races");
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), races);
    // The whole value must be a number: "3x" stops before its end, an empty or overflowing value
    // sets the error code, and "0" or "-2" falls below 1.
    if (ec != std::errc() || end != v.data() + v.size() || races < 1) return Usage("bad value '" + v + "' for --races (expected N >= 1)");
  }

  // A report that cannot be written is refused before anything starts: no race is lost unseen.
  const std::string reportPath = cl.Value("--report");
  if (std::string error; !RaceReport::CanWrite(reportPath, error)) return Usage(error);
  const std::string frameStatsPath = cl.Value("--frame-stats");
  // The flag is tested first, so the path is checked only when it was given.
  if (std::string error; cl.Has("--frame-stats") && !FrameStats::CanWrite(frameStatsPath, error)) return Usage(error);
  engine::EngineConfig config = cl.config;
  // The directory set at build time is only a fallback for one given on the command line.
  if (config.resourcesDir.empty()) config.resourcesDir = FLUME_RESOURCES_DIR;
  config.productName = "FlumeRush";
  config.windowTitle = "Flume Rush";
  // Branches off once the configuration is complete, so the sample gets the same resources
  // directory as the game. The value of --strategy is not looked at on this path.
  if (cl.Has("--ui-sample")) return RunUiSample(config);

  auto strategy = Autopilot::Strategy::AUTOPILOT;
  if (cl.Has("--strategy")) {
    const auto named = Autopilot::ParseStrategy(cl.Value("--strategy"));
    if (!named) return Usage("bad value '" + cl.Value("--strategy") + "' for --strategy (expected autopilot, never, hold or zigzag)");
    strategy = *named;
  }

  engine::Engine eng(config);
  // First of the services, so that its frame starts before any other's work.
  FrameStats* frameStats = cl.Has("--frame-stats") ? eng.AddService(std::make_unique<FrameStats>(frameStatsPath)) : nullptr;
  // The engine is handed the addresses of this and of the autopilot, so both must live until the
  // loop has returned.
  engine::PlatformEvents events;
  eng.AddInputSource(&events);
  Autopilot autopilot(strategy);
  // --strategy alone is enough to start the built-in player. The autopilot object exists either
  // way, but feeds input only when this is true.
  const bool autoplay = cl.Has("--autoplay") || cl.Has("--strategy");
  if (autoplay) eng.AddInputSource(&autopilot);
  if (!BootGame(eng, &events)) return 1;
  // Running without a window is accepted only when it was asked for.
  if (!config.noRender && !config.headless && !eng.GetService<engine::Renderer>()) {
    // The reason is logged above; a game nobody can see must not run on unseen.
    std::fprintf(stderr, "flumerush: no window could be opened; --headless or --no-render run without one\n");
    return 1;
  }
  if (cl.Has("--fps")) ShowFpsOverlay(eng.GetScene());
  // Added with or without --report, because this component also enforces the limit on races.
  auto* report = eng.GetScene().CreateObject("RaceReport")->AddComponent<RaceReport>();
  report->races = races;
  // The earlier check came before the engine started; opening can still fail here, and does so
  // with the same usage message.
  if (std::string error; !report->OpenReport(reportPath, error)) return Usage(error);
  int status = eng.Run();
  // A loop that ended normally still counts as failed when the autopilot gave up or report lines
  // were lost.
  if (autopilot.GaveUp()) status = 1;
  if (report->LinesLost()) status = 1;
  // A built-in player's wins that no save kept are a failed run, whatever the report says.
  if (const GameManager* gm = GameManager::Instance(); autoplay && gm && !gm->ProgressSaved()) {
    std::fprintf(stderr, "flumerush: progress could not be saved; this run's results are not kept\n");
    status = 1;
  }
  // The figures are written after the loop, so they cover the whole run. A failed write gives 1
  // whatever the status was.
  if (frameStats && !frameStats->Write()) return 1;
  return status;
}
