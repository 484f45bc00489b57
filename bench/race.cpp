// A whole race on the autopilot, headless without drawing, on levels 1, 25 and 50.
//   build/release/bench/bench_race
// Times only the racing (from the start to the finish) and reports how many
// times faster than real time it ran. Level loads are in bench_level_load.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/Autopilot.h"
#include "app/GameBoot.h"
#include "app/GameRegistry.h"
#include "core/GameManager.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

EngineConfig Headless(uint64_t seed, int level) {
  EngineConfig c;
  c.headless = c.noRender = true;
  c.fixedDt = 1.0 / 60.0;
  c.seed = seed;
  c.dataDir = (std::filesystem::temp_directory_path() / "flumerush-bench-race").string();
  std::filesystem::remove_all(c.dataDir);
  std::filesystem::create_directories(c.dataDir);
  // The save record starts the game on `level`.
  std::ofstream(c.dataDir + "/prefs.json") << "{\"_data\": {\"string\": \"{\\\"level\\\":" << level << "}\"}}\n";
  c.resourcesDir = FLUME_RESOURCES_DIR;
  return c;
}

void BM_Race(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  double gameSeconds = 0, cpuSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Engine eng(Headless(static_cast<uint64_t>(state.iterations()) + 1, static_cast<int>(state.range(0))));
      Autopilot autopilot;
      eng.AddInputSource(&autopilot);
      BootGame(eng);
      GameManager* gm = nullptr;
      while (!(gm = GameManager::Instance()) || !gm->IsGameplay()) eng.RunFrame();  // boot and countdown
      const double start = Time::SinceStart();
      state.ResumeTiming();
      const auto t0 = std::chrono::steady_clock::now();
      while (gm->IsGameplay()) eng.RunFrame();
      cpuSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      gameSeconds += Time::SinceStart() - start;
      state.PauseTiming();
    }  // engine teardown, untimed
    state.ResumeTiming();
  }
  state.counters["race_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["x_realtime"] = gameSeconds / cpuSeconds;
}
BENCHMARK(BM_Race)->Arg(1)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(5);


}  // namespace

BENCHMARK_MAIN();
