// Level loads from template to ready, headless without drawing, through the
// game manager as Continue and Retry do them: the old level removed, the new
// one's template parsed, instantiated, its meshes and physics shapes built,
// Start and set-up run (the whole LoadLevel routine, three physics steps):
//   build/release/bench/bench_level_load
// - next/L: level L right after a level with another slide: its template,
//   meshes and collision trees are new; what every level shares (racer skins,
//   materials) is already loaded;
// - continue/L: level L after a win on level L-1 and a second on its result
//   (the game may prepare the next level meanwhile); L is odd: a new slide;
// - retry/L: level L again (Retry);
// - all_levels: every level once after its predecessor (every other one on a
//   new slide), five rounds; the slowest level's median (max_ms, at level max_level) and the median level;
//   BENCH_VERBOSE=1 prints every level's median.
// - detail/L: what drawing level L's first frame adds for the meshes' far detail
//   (see MeshDetail.h): every distinct mesh of the level laid out for drawing, as
//   the renderer does when it first uploads it; triangles (those of meshes that get
//   coarser versions) and meshes as counters.
// Each frame on the 50 Hz virtual clock runs exactly one physics step.
// After each load the bench runs the frames the game runs while its cover fades
// off the new level (0.3 s), as the game frees the level left behind there:
// after_ms is the slowest of those frames (the median level's, and max_after_ms
// the worst level's), so work moved out of the load shows up. faults_per_load
// and sys_ms_per_load are the whole process's page faults and system time over
// all_levels' loads (fade frames included), per load.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/GameBoot.h"
#include "app/GameRegistry.h"
#include "core/GameManager.h"
#include "engine/loop/Engine.h"
#include "engine/mesh/MeshDetail.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/scene/Scene.h"
#include "engine/platform/Log.h"
#include "ui/UIManager.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kLevels = 50;
constexpr int kFadeFrames = 15;  // the shortest fade off a new level, 0.3 s, at 50 frames a second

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

// The booted game, its menu up, loading levels through its game manager.
class LevelBench {
 public:
  LevelBench() : eng_(Headless()) {
    Log::SetConsoleLevel(LogLevel::Error);
    BootGame(eng_);
    while (!(UIManager::Instance() && UIManager::Instance()->Booted())) eng_.RunFrame();
    gm_ = GameManager::Instance();
  }

  // Ends a race on the loaded level with a win and stays on the result a
  // while, as the player does before Continue; the save record then holds the
  // next level.
  void Win() {
    gm_->SetIsGameplay(true);
    gm_->FinishGame(true);
    for (int frame = 0; frame < 50; ++frame) eng_.RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a result shows for seconds
  }

  // Replaces the loaded level with `level` as Continue and Retry do; returns the
  // seconds from the old level's removal to the new one's set-up. Then runs the
  // frames of the fade that uncovers it; `slowestAfter` gets the slowest one's seconds.
  double Load(int level, double* slowestAfter = nullptr) {
    gm_->SetLevel(level);
    const auto t0 = Clock::now();
    RoutineHandle load = gm_->StartRoutine(gm_->LoadLevel(false));
    while (load.Running()) eng_.RunFrame();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (gm_->LoadedStage() != level) std::fprintf(stderr, "bench_level_load: level %d did not load\n", level);
    double slowest = 0;
    for (int frame = 0; frame < kFadeFrames; ++frame) {
      const auto f0 = Clock::now();
      eng_.RunFrame();
      slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - f0).count());
    }
    if (slowestAfter) *slowestAfter = slowest;
    return seconds;
  }

 private:
  Engine eng_;
  GameManager* gm_ = nullptr;
};

// A level with another slide: levels come in pairs (1 and 2, 3 and 4, ...) that share one.
int OtherSlide(int level) { return level <= 2 ? level + 2 : level - 2; }

void BM_LevelLoadNext(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  LevelBench bench;
  for (auto _ : state) {
    bench.Load(OtherSlide(level));
    state.SetIterationTime(bench.Load(level));
  }
}
BENCHMARK(BM_LevelLoadNext)->Name("next")->Arg(1)->Arg(25)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LevelLoadContinue(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  LevelBench bench;
  for (auto _ : state) {
    bench.Load(OtherSlide(level));
    bench.Load(level - 1);
    bench.Win();
    state.SetIterationTime(bench.Load(level));
  }
}
BENCHMARK(BM_LevelLoadContinue)
    ->Name("continue")
    ->Arg(3)
    ->Arg(25)
    ->Arg(49)
    ->UseManualTime()
    ->Iterations(15)  // each waits on a result screen
    ->Unit(benchmark::kMillisecond);

void BM_LevelLoadRetry(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  LevelBench bench;
  bench.Load(level);
  for (auto _ : state) state.SetIterationTime(bench.Load(level));
}
BENCHMARK(BM_LevelLoadRetry)->Name("retry")->Arg(1)->Arg(25)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LevelDetail(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  LevelBench bench;
  bench.Load(level);
  std::vector<const MeshData*> meshes;
  for (const MeshFilter* f : Scene::ActivePtr()->FindObjectsOfType<MeshFilter>(true))
    if (f->mesh && std::find(meshes.begin(), meshes.end(), f->mesh.get()) == meshes.end()) meshes.push_back(f->mesh.get());
  double triangles = 0, detailed = 0;
  for (auto _ : state) {
    triangles = detailed = 0;
    for (const MeshData* m : meshes) {
      const DrawLayout layout = LayOutForDrawing(*m, GpuMeshCache::kChunkTriangles);
      benchmark::DoNotOptimize(layout.indices.data());
      if (!layout.detail.empty()) triangles += static_cast<double>(m->TriangleCount()), ++detailed;
    }
  }
  state.counters["meshes"] = static_cast<double>(meshes.size());
  state.counters["detailed"] = detailed;
  state.counters["triangles"] = triangles;
}
BENCHMARK(BM_LevelDetail)->Name("detail")->Arg(1)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_AllLevels(benchmark::State& state) {
  constexpr int kRounds = 5;
  for (auto _ : state) {
    LevelBench bench;
    std::vector<std::vector<double>> seconds(kLevels + 1), after(kLevels + 1);
    rusage before{}, done{};
    getrusage(RUSAGE_SELF, &before);
    for (int round = 0; round < kRounds; ++round)
      for (int level = 1; level <= kLevels; ++level) {
        double slowestAfter = 0;
        seconds[level].push_back(bench.Load(level, &slowestAfter));
        after[level].push_back(slowestAfter);
      }
    getrusage(RUSAGE_SELF, &done);
    constexpr double kLoads = kRounds * kLevels;
    state.counters["faults_per_load"] = static_cast<double>(done.ru_minflt - before.ru_minflt) / kLoads;
    const double sysMs = (done.ru_stime.tv_sec - before.ru_stime.tv_sec) * 1e3 +
                         (done.ru_stime.tv_usec - before.ru_stime.tv_usec) * 1e-3;
    state.counters["sys_ms_per_load"] = sysMs / kLoads;
    std::vector<double> medians, afterMedians;
    int slowest = 1;
    for (int level = 1; level <= kLevels; ++level) {
      medians.push_back(Median(seconds[level]));
      afterMedians.push_back(Median(after[level]));
      if (medians.back() > medians[slowest - 1]) slowest = level;
    }
    if (std::getenv("BENCH_VERBOSE"))
      for (int level = 1; level <= kLevels; ++level)
        std::printf("level %d: %.2f ms, slowest frame after it %.2f ms\n", level, medians[level - 1] * 1e3,
                    afterMedians[level - 1] * 1e3);
    state.counters["max_ms"] = medians[slowest - 1] * 1e3;
    state.counters["max_level"] = slowest;
    state.counters["median_ms"] = Median(medians) * 1e3;
    state.counters["after_ms"] = Median(afterMedians) * 1e3;
    state.counters["max_after_ms"] = *std::max_element(afterMedians.begin(), afterMedians.end()) * 1e3;
  }
}
BENCHMARK(BM_AllLevels)->Name("all_levels")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
