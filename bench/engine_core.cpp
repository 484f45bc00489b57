// Frame overhead, template instantiation, routine resumption and a record save.
//   build/release/bench/bench_engine_core

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "core/UserData.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "engine/resources/Template.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Does next to nothing per update, so that the timings show the engine's own cost. It also serves
// as the template's component and as the host of the routines.
struct Ticker : Component {
  int ticks = 0;
  float value = 0;
  void Update() override { ++ticks; }
};

// No window and no drawing, with a fixed step of 1/60 second, so every frame advances the game
// clock equally however long it takes.
std::unique_ptr<Engine> MakeEngine() {
  EngineConfig c;
  c.headless = c.noRender = true;
  c.fixedDt = 1.0 / 60.0;
  c.dataDir = (std::filesystem::temp_directory_path() / "flumerush-bench").string();
  return std::make_unique<Engine>(c);
}

void BM_FrameOverhead1000Objects3Components(benchmark::State& state) {
  auto eng = MakeEngine();
  for (int i = 0; i < 1000; ++i) {
    SceneObject* o = eng->GetScene().CreateObject("o" + std::to_string(i));
    for (int k = 0; k < 3; ++k) o->AddComponent<Ticker>();
  }
  // One frame runs untimed, which keeps first-frame work out of the figure. Each timed frame then
  // makes 1000 x 3 = 3000 updates.
  eng->RunFrame();
  for (auto _ : state) eng->RunFrame();
}
BENCHMARK(BM_FrameOverhead1000Objects3Components)->Unit(benchmark::kMicrosecond);

void BM_Instantiate500ObjectTemplate(benchmark::State& state) {
  // The template names its components by type, so "Ticker" must be registered before it can be
  // instantiated, and "value" bound before 1.5 can be set.
  ComponentRegistry::Instance().Register<Ticker>("Ticker").Field("value", &Ticker::value);
  auto eng = MakeEngine();
  Json root = {{"name", "Level"}, {"children", Json::array()}};
  // 499 children and the root make the 500 objects.
  for (int i = 0; i < 499; ++i)
    root["children"].push_back({{"name", "Piece" + std::to_string(i)},
                                {"transform", {{"position", {0, 0, i}}}},
                                {"components", {{{"type", "Ticker"}, {"value", 1.5}}}}});
  std::string error;
  auto t = Template::FromJson(root, "Bench.json", error);
  for (auto _ : state) {
    SceneObject* o = t->Instantiate(eng->GetScene());
    benchmark::DoNotOptimize(o);
    // Removal is left out of the timing, and flushed at once so that each round starts with the
    // same scene instead of a growing one.
    state.PauseTiming();
    eng->GetScene().Destroy(o);
    eng->GetScene().FlushDestroyed();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Instantiate500ObjectTemplate)->Unit(benchmark::kMicrosecond);

// Never finishes: each resume ends in a new wait, so all 10000 routines are still there for the
// next round.
Routine Waiter() {
  for (;;) co_await NextFrame{};
}

void BM_Resume10000Routines(benchmark::State& state) {
  auto eng = MakeEngine();
  auto* host = eng->GetScene().CreateObject("host")->AddComponent<Ticker>();
  for (int i = 0; i < 10000; ++i) host->StartRoutine(Waiter());
  eng->RunFrame();
  // Calls the routine scheduler directly, which leaves the rest of a frame out of the figure.
  for (auto _ : state) eng->Routines().ResumeFrameWaiters(0, 0);
}
BENCHMARK(BM_Resume10000Routines)->Unit(benchmark::kMicrosecond);

void BM_SaveRecord(benchmark::State& state) {
  auto eng = MakeEngine();
  UserData d;
  for (auto _ : state) {
    // Changes the score before each save, so no save repeats the one before.
    d.bestScore++;
    d.Save();
  }
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMicrosecond);

// Opening a store of many keys (a record's member search once made it quadratic).
void BM_OpenStoreOfManyKeys(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "flumerush-bench-keys";
  std::filesystem::create_directories(dir);
  {
    // The enclosing block closes the file, and so flushes it, before a store reads it. Two keys
    // would give {"k0":{"int":0},"k1":{"int":1}}.
    std::ofstream out(dir / "prefs.json");
    out << "{";
    for (int64_t i = 0; i < state.range(0); ++i) out << (i ? "," : "") << "\"k" << i << "\":{\"int\":" << i << "}";
    out << "}";
  }
  // Builds a new store each round, so that opening is timed and not just the lookup.
  for (auto _ : state) benchmark::DoNotOptimize(PrefsStore(dir.string()).HasKey("k1"));
  std::filesystem::remove_all(dir);
}
// With ten times the keys, linear opening takes about ten times as long, quadratic about a
// hundred.
BENCHMARK(BM_OpenStoreOfManyKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
