// 2,000 live particles simulated through the frame loop: CPU per frame and
// heap allocations per frame in steady state (the goal is none).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/loop/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"

namespace {

void BM_Particles2000(benchmark::State& state) {
  engine::EngineConfig config;
  config.headless = config.noRender = true;
  config.fixedDt = 1.0 / 60.0;
  config.seed = 1;
  config.dataDir = "/tmp/flumerush-bench-particles";
  engine::Engine e(config);
  // Ten looping systems of 200 particles each: 2 s lives at 100 per second.
  for (int i = 0; i < 10; ++i) {
    auto* ps = e.GetScene().CreateObject("fx")->AddComponent<engine::ParticleSystem>();
    ps->main.startLifetime = 2;
    ps->main.maxParticles = 200;
    ps->main.gravityModifier = 1;
    ps->main.simulationSpace = engine::SimulationSpace::World;
    ps->emission.rateOverTime = 100;
    ps->colorOverLifetime.enabled = ps->sizeOverLifetime.enabled = true;
    ps->colorOverLifetime.color.keys = {{0.0f, engine::Color(1, 1, 1, 1)}, {1.0f, engine::Color(1, 1, 1, 0)}};
    ps->rotationOverLifetime.enabled = true;
    ps->rotationOverLifetime.angularVelocity = {-90, 90};
  }
  e.RunFrames(180);  // fill up to steady state
  long long live = 0;
  for (auto* ps : e.GetScene().FindObjectsOfType<engine::ParticleSystem>()) live += ps->ParticleCount();
  const long long before = bench::g_allocations.load();
  long long frames = 0;
  for (auto _ : state) {
    e.RunFrame();
    ++frames;
  }
  state.counters["live_particles"] = static_cast<double>(live);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_Particles2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
