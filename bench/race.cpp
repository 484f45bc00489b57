// A whole race on the autopilot, headless without drawing, and one level load.
//   build/release/bench/bench_race
// "race" times only the racing (from the start to the finish) and reports how
// many times faster than real time it ran; "level_load" times one level from
// its template file to ready: parse, instantiate, meshes, physics shapes, Start.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/Autopilot.h"
#include "app/GameBoot.h"
#include "core/GameManager.h"
#include "core/GameRegistry.h"
#include "engine/StandardServices.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "race/LevelController.h"

using namespace engine;

namespace {

EngineConfig Headless(uint64_t seed) {
  EngineConfig c;
  c.headless = c.noRender = true;
  c.fixedDt = 1.0 / 60.0;
  c.seed = seed;
  c.dataDir = (std::filesystem::temp_directory_path() / "flumerush-bench-race").string();
  std::filesystem::remove_all(c.dataDir);
  c.resourcesDir = FLUME_RESOURCES_DIR;
  return c;
}

void BM_Race(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  double gameSeconds = 0, cpuSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      ForgetGameSingletons();
      Engine eng(Headless(static_cast<uint64_t>(state.iterations()) + 1));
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
BENCHMARK(BM_Race)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LevelLoad(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  Engine eng(Headless(1));
  RegisterGameComponents();
  InstallStandardServices(eng);
  Resources::LoadTemplate("Scenes/Main")->Instantiate(eng.GetScene());
  const std::string path = "Prefabs/Stages/Stage" + std::to_string(state.range(0));
  for (auto _ : state) {
    Resources::ClearCache();  // from the file, as the first load of a level is
    auto level = Resources::LoadTemplate(path);
    SceneObject* root = level->Instantiate(eng.GetScene());
    root->GetComponent<LevelController>()->Init();
    eng.RunFrame();  // Start hooks, and the first physics step builds the shapes
    state.PauseTiming();
    eng.GetScene().Destroy(root);
    eng.RunFrame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelLoad)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
