// 500 running tweens (scale, move and float tweens on 250 objects) advanced by
// the frame loop: CPU per frame. Tweens run long so none ends during the run.
#include <benchmark/benchmark.h>

#include "engine/loop/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"

namespace {

void BM_Tweens500(benchmark::State& state) {
  engine::EngineConfig config;
  config.headless = config.noRender = true;
  config.fixedDt = 1.0 / 60.0;
  config.seed = 1;
  config.dataDir = "/tmp/flumerush-bench-tweens";
  engine::Engine e(config);
  engine::InstallTweens(e);
  static float values[100];
  for (int i = 0; i < 200; ++i) {
    auto& t = e.GetScene().CreateObject("t")->GetTransform();
    engine::Tweens::ScaleTo(t, engine::Vec3(2), 1e6f);
    engine::Tweens::MoveTo(t, engine::Vec3(1, 2, 3), 1e6f).SetEase(engine::Ease::InOutSine);
  }
  for (int i = 0; i < 100; ++i)
    engine::Tweens::To([i] { return values[i]; }, [i](float v) { values[i] = v; }, 1, 1e6f).SetUpdate(true);
  state.counters["tweens"] = engine::Tweens::Count();
  for (auto _ : state) e.RunFrame();
}
BENCHMARK(BM_Tweens500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
