// Level loads from template to ready (parse, instantiate, meshes, physics
// shapes, Start and the first physics step), headless without drawing, as the
// game manager does them:
//   build/release/bench/bench_level_load
// - next/L: level L right after a different level: its template, meshes and
//   collision trees are new, what every level shares (racer skins, materials)
//   is already loaded;
// - retry/L: level L again (Retry): everything it needs is already loaded;
// - all_levels: every level once after its predecessor, five rounds; the
//   slowest level's median (max_ms, at level max_level) and the median level.
// Each frame on the 50 Hz virtual clock runs exactly one physics step, so the
// timed frame always builds the level's physics shapes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GameRegistry.h"
#include "engine/StandardServices.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "race/LevelController.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kLevels = 50;

EngineConfig Headless() {
  EngineConfig c;
  c.headless = c.noRender = true;
  c.fixedDt = 0.02;
  c.seed = 1;
  c.dataDir = (std::filesystem::temp_directory_path() / "flumerush-bench-level-load").string();
  std::filesystem::remove_all(c.dataDir);
  c.resourcesDir = FLUME_RESOURCES_DIR;
  return c;
}

// The game scene with one level in it at a time.
class LevelBench {
 public:
  LevelBench() : eng_(Headless()) {
    Log::SetConsoleLevel(LogLevel::Error);
    RegisterGameComponents();
    InstallStandardServices(eng_);
    Resources::ClearCache();
    Resources::LoadTemplate("Scenes/Main")->Instantiate(eng_.GetScene());
    eng_.RunFrame();
  }

  // Replaces the loaded level with `level` as the game manager does (the old one
  // is gone first; what only it used is released once the new one stands);
  // returns the seconds the new level took.
  double Load(int level) {
    if (root_) {
      eng_.GetScene().Destroy(root_);
      eng_.RunFrame();
      root_ = nullptr;
    }
    const auto t0 = Clock::now();
    auto stage = Resources::LoadTemplate("Prefabs/Stages/Stage" + std::to_string(level));
    root_ = stage->Instantiate(eng_.GetScene());
    stage.reset();
    Resources::ReleaseUnused();
    root_->GetComponent<LevelController>()->Init();
    eng_.RunFrame();
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }

 private:
  Engine eng_;
  SceneObject* root_ = nullptr;
};

int Neighbour(int level) { return level == kLevels ? level - 1 : level + 1; }

void BM_LevelLoadNext(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  LevelBench bench;
  for (auto _ : state) {
    bench.Load(Neighbour(level));
    state.SetIterationTime(bench.Load(level));
  }
}
BENCHMARK(BM_LevelLoadNext)->Name("next")->Arg(1)->Arg(25)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LevelLoadRetry(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  LevelBench bench;
  bench.Load(level);
  for (auto _ : state) state.SetIterationTime(bench.Load(level));
}
BENCHMARK(BM_LevelLoadRetry)->Name("retry")->Arg(1)->Arg(25)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_AllLevels(benchmark::State& state) {
  constexpr int kRounds = 5;
  for (auto _ : state) {
    LevelBench bench;
    std::vector<std::vector<double>> seconds(kLevels + 1);
    for (int round = 0; round < kRounds; ++round)
      for (int level = 1; level <= kLevels; ++level) seconds[level].push_back(bench.Load(level));
    std::vector<double> medians;
    int slowest = 1;
    for (int level = 1; level <= kLevels; ++level) {
      medians.push_back(Median(seconds[level]));
      if (medians.back() > medians[slowest - 1]) slowest = level;
    }
    state.counters["max_ms"] = medians[slowest - 1] * 1e3;
    state.counters["max_level"] = slowest;
    state.counters["median_ms"] = Median(medians) * 1e3;
  }
}
BENCHMARK(BM_AllLevels)->Name("all_levels")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
