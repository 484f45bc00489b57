// The adaptive resolution's per-frame step (ScreenOptimizer::Update), called
// directly so the figure is the step alone: measuring only, armed (two
// measurements and a sample), and with the four labels (the rate label's text
// rebuilt every frame). Allocations per step are counted alongside.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/StandardServices.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "services/ScreenOptimizer.h"

namespace {

enum Setup { kIdle, kArmed, kLabels };

void BM_ScreenOptimizerStep(benchmark::State& state) {
  engine::EngineConfig config;
  config.headless = config.noRender = true;
  config.fixedDt = 1.0 / 60.0;
  config.seed = 1;
  config.dataDir = "/tmp/flumerush-bench-optimizer";
  engine::Engine e(config);
  engine::InstallStandardServices(e);
  auto* opt = e.GetScene().CreateObject("Optimizer")->AddComponent<ScreenOptimizer>();
  const auto setup = static_cast<Setup>(state.range(0));
  if (setup == kLabels) {
    opt->fpsText = e.GetScene().CreateObject("FpsText")->AddComponent<engine::Text>();
    opt->avgFpsText = e.GetScene().CreateObject("AvgFpsText")->AddComponent<engine::Text>();
  }
  e.RunFrame();  // Start: the native size
  if (setup != kIdle) opt->CheckFPS();
  opt->t = -1e30f;  // the check never fires, so every step is the armed one
  const long long before = bench::g_allocations.load();
  for (auto _ : state) {
    opt->Update();
    benchmark::DoNotOptimize(opt->fps);
  }
  state.counters["allocs/step"] =
      static_cast<double>(bench::g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScreenOptimizerStep)->ArgName("idle0_armed1_labels2")->Arg(kIdle)->Arg(kArmed)->Arg(kLabels);

}  // namespace

BENCHMARK_MAIN();
