// Heap in use while levels follow each other through the game manager, as a
// session plays them: after the first level, after 48 different ones, and
// after the last one replayed ten times; swap_peak_MB is the most in use at the
// end of any frame of those swaps.
//   build/release/bench/bench_level_memory
// Figures are megabytes in use by malloc (mallinfo2), engine and scene included.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <filesystem>

#include "app/GameContent.h"
#include "app/GameRegistry.h"
#include "core/GameManager.h"
#include "engine/StandardServices.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

using namespace engine;

namespace {

double HeapMegabytes() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

void BM_LevelsHeap(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  for (auto _ : state) {
    EngineConfig c;
    c.headless = c.noRender = true;
    c.fixedDt = 1.0 / 60.0;
    c.seed = 1;
    c.dataDir = (std::filesystem::temp_directory_path() / "flumerush-bench-level-memory").string();
    std::filesystem::remove_all(c.dataDir);
    c.resourcesDir = FLUME_RESOURCES_DIR;
    Engine eng(c);
    RegisterGameContent();
    RegisterGameComponents();
    InstallStandardServices(eng);
    Resources::ClearCache();
    GameManager* gm = eng.GetScene().CreateObject("GameManager")->AddComponent<GameManager>();
    double swapPeak = 0;  // the most in use at the end of any frame of a level swap
    auto play = [&](int level) {
      gm->SetLevel(level);
      gm->StartRoutine(gm->LoadLevel(false));
      for (int frame = 0; frame < 12; ++frame) {
        eng.RunFrame();
        swapPeak = std::max(swapPeak, HeapMegabytes());
      }
    };
    play(1);
    state.counters["first_MB"] = HeapMegabytes();
    for (int level = 2; level <= 48; ++level) play(level);
    state.counters["after48_MB"] = HeapMegabytes();
    for (int replay = 0; replay < 10; ++replay) play(48);
    state.counters["replay10_MB"] = HeapMegabytes();
    state.counters["swap_peak_MB"] = swapPeak;
    state.counters["templates"] = static_cast<double>(Resources::CachedTemplateCount());
  }
}
BENCHMARK(BM_LevelsHeap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
