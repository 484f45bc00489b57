// A screen with 200 UI particles (the win screen's confetti at its fullest):
// CPU per frame for advancing the effect on real time, rebuilding its mesh and
// gathering the draw list, GL submission with the effect under a RectMask, and
// heap allocations per frame in steady state.

#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "HeadlessWindow.h"
#include "app/GameRegistry.h"
#include "engine/loop/Application.h"
#include "engine/loop/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Window.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "services/UIParticleSystems.h"

namespace {

using namespace engine;

struct ConfettiScreen {
  std::unique_ptr<Engine> eng;
  UiSystem* ui = nullptr;
  ParticleSystem* system = nullptr;

  ConfettiScreen() {
    eng = bench::HeadlessUiEngine("/tmp/flumerush-bench-ui-particles");
    RegisterGameComponents();
    ui = &InstallUi(*eng);
    Scene& scene = eng->GetScene();
    SceneObject* root = scene.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<RectTransform>();
    SceneObject* panel = scene.CreateObject("Panel", &root->GetTransform());
    panel->AddComponent<RectTransform>()->sizeDelta = {1000, 1600};
    panel->AddComponent<Image>()->color = Color(0.05f, 0.1f, 0.2f, 1);
    panel->AddComponent<RectMask>();
    SceneObject* fx = scene.CreateObject("Confetti", &panel->GetTransform());
    fx->AddComponent<RectTransform>()->sizeDelta = {1000, 1600};
    system = fx->AddComponent<ParticleSystem>();
    // Born across the top at 100 a second for 2.5 s lives: 200 alive, pieces dying and born every frame.
    system->main.maxParticles = 200;
    system->main.startLifetime = FloatRange(2.5f);
    system->main.startSpeed = FloatRange(0);
    system->main.startSize = FloatRange(18, 38);
    system->main.startRotation = FloatRange(0, 360);
    system->main.gravityModifier = 40;
    system->main.startColor.colors = {Color(1, 0.3f, 0.4f, 1), Color(1, 0.8f, 0.25f, 1), Color(0.25f, 0.85f, 0.6f, 1)};
    system->emission.rateOverTime = 100;
    system->shape.shape = EmitShape::Box;
    system->shape.size = Vec3(1000, 0, 0);
    system->rotationOverLifetime.enabled = true;
    system->rotationOverLifetime.angularVelocity = FloatRange(-400, 400);
    fx->GetTransform().SetLocalPosition({0, 800, 0});
    fx->AddComponent<UIParticleSystems>();
    eng->RunFrames(60 * 4);  // past the first lives: steady state
    ui->BuildDrawList();
  }
};

// One engine frame (the effect's real-time step, the UI's layout and pointer pass) and the draw list.
void BM_ParticleScreenFrame(benchmark::State& state) {
  ConfettiScreen s;
  const long long before = bench::g_allocations.load();
  long long frames = 0;
  for (auto _ : state) {
    s.eng->RunFrame();
    benchmark::DoNotOptimize(s.ui->BuildDrawList().vertices.data());
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(bench::g_allocations.load() - before) / std::max(1LL, frames);
  state.counters["particles"] = static_cast<double>(s.system->ParticleCount());
  state.counters["vertices"] = static_cast<double>(s.ui->DrawList().vertices.size());
}
BENCHMARK(BM_ParticleScreenFrame);

// The same frame plus GL submission (upload, the masked batch's scissor, draw calls) on the offscreen driver.
void BM_ParticleScreenSubmit(benchmark::State& state) {
  ConfettiScreen s;
  const std::unique_ptr<Window> gl = bench::OpenHeadlessWindow(state);
  if (!gl) return;
  s.ui->Draw(gl->DrawableWidth(), gl->DrawableHeight());
  const long long before = bench::g_allocations.load();
  for (auto _ : state) {
    s.eng->RunFrame();
    s.ui->BuildDrawList();
    s.ui->Renderer().Submit(gl->DrawableWidth(), gl->DrawableHeight());
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::g_allocations.load() - before) / std::max<long long>(1, state.iterations());
  state.counters["draw_calls"] = s.ui->Renderer().DrawCalls();
  s.ui->Renderer().ReleaseGl();
}
BENCHMARK(BM_ParticleScreenSubmit);

}  // namespace

BENCHMARK_MAIN();
