#include "engine/loop/Engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/loop/Analytics.h"
#include "engine/loop/Application.h"
#include "engine/loop/WebMainLoop.h"
#include "engine/loop/EngineStart.h"
#include "engine/platform/Assert.h"
#include "engine/platform/EngineLocal.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/SaveFolder.h"
#include "engine/platform/SocialSdk.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// The one current-engine pointer: loading threads read it too.
std::atomic<Engine*> g_engine{nullptr};

std::string ChooseDataDir(const EngineConfig& config) {
  return config.dataDir.empty() ? UserDataFolder(config.productName) : config.dataDir;
}
}  // namespace

Engine* Engine::Current() { return g_engine.load(std::memory_order_acquire); }

const EngineParts* CurrentEngineParts() {
  const Engine* e = g_engine.load(std::memory_order_acquire);
  return e ? &e->parts_ : nullptr;
}

EngineLocals& EngineLocals::Standalone() {
  static EngineLocals standalone;  // the no-engine stand-in: process-wide by nature
  return standalone;
}

size_t EngineLocals::NextSlot() {
  static std::atomic<size_t> next{0};
  const size_t slot = next++;
  if (slot >= kSlots) {
    Log::Error("More kinds of engine state than EngineLocals has slots for");
    std::abort();  // a programmer error no content can cause
  }
  return slot;
}

Engine::Engine(EngineConfig config) : config_(std::move(config)), locals_(std::make_unique<EngineLocals>()) {
  FLUME_ASSERT(!g_engine.load(), "A second engine while one still runs: destroy the first one first");
  if (g_engine) Log::Warning("A second engine replaces the current one");
  EngineLocals::Standalone().Clear();
  parts_ = {nullptr, &clocks_, &input_, nullptr, &routines_, locals_.get(), !config_.headless && !config_.noRender};
  g_engine = this;
  RunEngineStartHooks();
  dataDir_ = ChooseDataDir(config_);
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  if (!config_.resourcesDir.empty()) Resources::SetRoot(config_.resourcesDir);
  Resources::SetPollsWaitForLoads(config_.fixedDt > 0);
  Random::InitState(config_.seed ? *config_.seed
                                 : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  Application::ResetQuit();  // the signal flag is the process's: a new run starts without it
  Screen::SetSimulatedSafeArea(config_.safeArea);
  prefs_ = std::make_unique<PrefsStore>(dataDir_);
  parts_.prefs = prefs_.get();
  Analytics::SetFile(dataDir_ + "/analytics.jsonl");
  scene_ = std::make_unique<Scene>();
  parts_.scene = scene_.get();
}

Engine::~Engine() {
  prefs_->Flush();
  routines_.StopAll();
  parts_.scene = nullptr;  // components going with the scene find no scene to ask
  scene_.reset();
  serviceCache_.clear();
  services_.clear();  // after the scene: components release their service handles first
  locals_->Clear();   // last: the scene and services may use module state as they go
  Engine* self = this;
  g_engine.compare_exchange_strong(self, nullptr);
}

size_t Engine::NextServiceSlot() {
  static std::atomic<size_t> next{0};  // a process-wide id counter: slots name types, not engines
  return next++;
}

void Engine::AddServiceEntry(ServiceEntry entry) {
  serviceCache_.clear();  // a type that had no service may have one now
  // The phases below iterate services_: growing it under them would move it away.
  if (!inFrame_) {
    services_.push_back(std::move(entry));
    return;
  }
  int status = 0;
  char* name = abi::__cxa_demangle(entry.type.name(), nullptr, nullptr, &status);
  Log::Warning(std::string("Service ") + (status == 0 && name ? name : entry.type.name()) +
               " was added during a frame; it runs from the next frame (install it before the first one)");
  std::free(name);
  lateServices_.push_back(std::move(entry));
}

void Engine::RemoveInputSource(InputSource* source) { std::erase(inputSources_, source); }

// One frame:
//  1. platform events -> input state (none while the social SDK covers the game);
//     services' input phase (UI clicks)
//  2. clocks: real frame time (virtual with --fixed-dt), clamped to 1/3 s; scaled = real x scale
//  3. fixed steps of 0.02 s of scaled time while due: FixedUpdate, then each service's
//     physics phase (push moved transforms, step, pull bodies, contacts and triggers),
//     then routines waiting for a physics step; deferred destroys after each step
//  4. Start for new components; Update; routines waiting for a frame or for time
//  5. services' animation phase (tweens, animators); LateUpdate
//  6. render and present; deferred destroys
void Engine::RunFrame() {
  inFrame_ = true;
  input_.BeginFrame();
  for (InputSource* s : inputSources_) s->Pump(input_, clocks_.frameCount);
  SocialSdk::TakeInput(input_);
  for (auto& e : services_) e.service->OnInput();
  scene_->FlushDestroyed();

  AdvanceClocks();
  scene_->RunStarts();
  RunFixedSteps();

  scene_->RunStarts();
  scene_->RunUpdate();
  routines_.ResumeFrameWaiters(clocks_.time, clocks_.realtime);
  scene_->FlushDestroyed();

  for (auto& e : services_) e.service->OnAnimate();
  scene_->RunLateUpdate();
  scene_->FlushDestroyed();

  for (auto& e : services_) e.service->OnRender();
  scene_->FlushDestroyed();
  for (auto& e : services_) e.service->OnEndFrame();
  ++clocks_.frameCount;
  inFrame_ = false;
  for (auto& e : lateServices_) services_.push_back(std::move(e));
  lateServices_.clear();
}

void Engine::AdvanceClocks() {
  double real;
  if (config_.fixedDt > 0) {
    real = config_.fixedDt;
  } else {
    const double now = Time::Monotonic();
    real = lastTick_ < 0 ? 1.0 / 60.0 : now - lastTick_;
    lastTick_ = now;
  }
  real = std::clamp(real, 0.0, static_cast<double>(Clocks::kMaxFrame));
  clocks_.unscaledDeltaTime = static_cast<float>(real);
  clocks_.deltaTime = static_cast<float>(real * clocks_.timeScale);
  clocks_.realtime += real;
  clocks_.fixedAccumulator += clocks_.deltaTime;
  routines_.realNow = clocks_.realtime;
}

void Engine::RunFixedSteps() {
  // The scaled clock advances step by step so physics-step routines see the step's time.
  const double frameEnd = clocks_.time + clocks_.deltaTime;
  while (clocks_.fixedAccumulator >= Clocks::kFixedStep - 1e-9) {
    clocks_.fixedAccumulator -= Clocks::kFixedStep;
    clocks_.inFixedStep = true;
    routines_.scaledNow = clocks_.time;
    scene_->RunFixedUpdate();
    for (auto& e : services_) e.service->OnFixedStep(Clocks::kFixedStep);
    routines_.ResumePhysicsWaiters();
    clocks_.inFixedStep = false;
    scene_->FlushDestroyed();
  }
  clocks_.time = frameEnd;
  routines_.scaledNow = clocks_.time;
}

void Engine::WaitForNextFrame() {
  if (config_.fixedDt > 0) return;  // virtual clock: as fast as possible
  const int fps = Application::TargetFrameRate();
  const double wait = pacer_.WaitAfterFrame(Time::Monotonic(), fps > 0 ? 1.0 / fps : 0);
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

int Engine::Run() {
#ifdef __EMSCRIPTEN__
  RunInBrowser(
      [this] {
        if (Application::QuitRequested()) return false;
        if (config_.frames >= 0 && static_cast<long long>(clocks_.frameCount) >= config_.frames) return false;
        RunFrame();
        return true;
      },
      [this] { prefs_->Flush(); });
#endif
  pacer_.Restart(Time::Monotonic());
  while (!Application::QuitRequested()) {
    if (config_.frames >= 0 && static_cast<long long>(clocks_.frameCount) >= config_.frames) break;
    RunFrame();
    WaitForNextFrame();
  }
  prefs_->Flush();
  return 0;
}

void Engine::RunFor(double seconds) {
  const double end = clocks_.realtime + seconds - 1e-9;
  while (clocks_.realtime < end && !Application::QuitRequested()) RunFrame();
}

void Engine::RunFrames(long long n) {
  for (long long i = 0; i < n; ++i) RunFrame();
}

}  // namespace engine
