// Latency from a play request to the mixer producing the clip's first sample.
//
// What is measured: the wall time from just before AudioSource::PlayOneShot
// to SDL_mixer's post-mix callback first seeing non-silent output, that is
// when the sound has been mixed into a device buffer. The device's own
// buffering after that (one more buffer on most drivers, plus the hardware)
// is not included. With SDL's dummy driver the "device" consumes one
// 1024-frame buffer (23 ms at 44.1 kHz) per period, so the figure is bounded by
// that period; run with SDL_AUDIODRIVER set to a real driver for a device figure.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioNative.h"
#include "engine/audio/AudioSource.h"
#include "engine/loop/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"

namespace {

using Clock = std::chrono::steady_clock;
std::atomic<long long> g_heardAt{0};

void Heard() {
  g_heardAt.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

void BM_PlayToFirstSample(benchmark::State& state) {
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::EngineConfig config;
  config.headless = config.noRender = true;
  config.seed = 1;
  config.dataDir = "/tmp/flumerush-bench-mixer";
  config.resourcesDir = FLUME_RESOURCES_DIR;
  engine::Engine e(config);
  engine::AudioBackend& out = engine::InstallAudio(e, engine::AudioOutput::Mixer);
  if (out.IsNull()) {
    state.SkipWithError("no audio driver could be opened");
    return;
  }
  auto* source = e.GetScene().CreateObject("sfx")->AddComponent<engine::AudioSource>();
  auto clip = engine::Audio::LoadClip("Audio/SFX/Accept");
  double worst = 0;
  for (auto _ : state) {
    source->Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // let the buffers run silent
    g_heardAt = 0;
    engine::ArmMixerProbe(&Heard);
    const auto asked = Clock::now();
    source->PlayOneShot(clip);
    while (g_heardAt.load() == 0) std::this_thread::yield();
    const double ms =
        std::chrono::duration<double, std::milli>(Clock::duration(g_heardAt.load()) - asked.time_since_epoch()).count();
    worst = std::max(worst, ms);
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_PlayToFirstSample)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
