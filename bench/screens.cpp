// The screens' figures, all in one run:
//   SDL_VIDEODRIVER=offscreen build/release/bench/bench_screens
// - boot: the wall time from process start to the first frame whose menu
//   accepts a tap, drawing offscreen, against the boot sequence's own designed
//   waits (the same boot on the real clock without drawing);
// - CPU per frame, draw calls and render submit time of the menu and of the
//   HUD during a race;
// - heap allocations of a screen change (menu -> settings -> menu) beyond a
//   steady frame's.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "app/Autopilot.h"
#include "app/GameBoot.h"
#include "app/GameRegistry.h"
#include "core/GameManager.h"
#include "engine/loop/Application.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "ui/UIManager.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

const Clock::time_point g_processStart = Clock::now();

EngineConfig Config(bool render, bool virtualClock) {
  EngineConfig c;
  c.headless = true;
  c.noRender = !render;
  c.fixedDt = virtualClock ? 1.0 / 60 : 0;
  c.seed = 3;
  c.dataDir = (std::filesystem::temp_directory_path() / "flumerush-bench-screens").string();
  std::filesystem::remove_all(c.dataDir);
  c.resourcesDir = FLUME_RESOURCES_DIR;
  return c;
}

bool MenuTakesTaps() {
  UIManager* ui = UIManager::Instance();
  return ui && ui->Booted() && ui->currState == UISTATE::MENU && ui->mainMenu && ui->mainMenu->ActiveSelf() &&
         !(ui->raycast && ui->raycast->ActiveSelf());
}

double WallSince(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

struct FrameFigures {
  double cpuMs = 0, submitMs = 0;
  int drawCalls = 0;
};

FrameFigures Measure(Engine& eng, int frames) {
  FrameFigures f;
  const auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) {
    eng.RunFrame();
    if (Renderer* r = Renderer::Current()) {
      f.submitMs += r->Stats().submitSeconds * 1000;
      f.drawCalls = r->Stats().drawCalls;
    }
  }
  f.cpuMs = WallSince(t0) * 1000 / frames;
  f.submitMs /= frames;
  return f;
}

}  // namespace

int main() {
  Log::SetConsoleLevel(LogLevel::Error);
  // Rendered, on the real clock: what a player waits for.
  double wallToMenu = 0;
  FrameFigures menu, hud;
  long long switchAllocations = 0, steadyAllocations = 0, firstShowing = 0;
  {
    EngineConfig config = Config(true, false);
    Engine eng(config);
    Autopilot autopilot;
    const double beforeBoot = WallSince(g_processStart);
    BootGame(eng);
    std::vector<std::pair<double, double>> slow;  // (at, ms) of frames over 30 ms
    while (!MenuTakesTaps()) {
      const auto f0 = Clock::now();
      eng.RunFrame();
      if (WallSince(f0) > 0.03) slow.push_back({WallSince(g_processStart), WallSince(f0) * 1000});
    }
    wallToMenu = WallSince(g_processStart);
    if (std::getenv("BENCH_VERBOSE")) {
      std::printf("engine and window up at %.3f s\n", beforeBoot);
      for (auto [at, ms] : slow) std::printf("  slow frame ending at %.3f s: %.1f ms\n", at, ms);
    }
    Application::SetTargetFrameRate(-1);  // measure the work, not the 60 fps wait
    menu = Measure(eng, 120);

    UIManager* ui = UIManager::Instance();
    const long long a0 = bench::g_allocations.load();
    eng.RunFrame();
    steadyAllocations = bench::g_allocations.load() - a0;
    auto roundTrip = [&] {
      const long long a1 = bench::g_allocations.load();
      ui->UIState(UISTATE::SETTINGS, 0);
      while (ui->currState != UISTATE::SETTINGS) eng.RunFrame();
      for (int i = 0; i < 30; ++i) eng.RunFrame();  // its opening animation
      ui->UIState(UISTATE::MENU, 0);
      eng.RunFrame();
      while (ui->raycast && ui->raycast->ActiveSelf()) eng.RunFrame();
      return bench::g_allocations.load() - a1 - 31 * steadyAllocations;
    };
    firstShowing = roundTrip();
    switchAllocations = roundTrip();

    eng.AddInputSource(&autopilot);  // it taps Play
    GameManager* gm = GameManager::Instance();
    while (!gm->IsGameplay()) eng.RunFrame();
    for (int i = 0; i < 120; ++i) eng.RunFrame();  // into the race
    hud = Measure(eng, 120);
  }
  // Real clock, no drawing: the boot's designed waits alone (its scaled waits, and
  // two physics steps of 20 ms per screen and per clip that the preloader waits).
  double designed = 0, virtualCpu = 0;
  {
    Engine eng(Config(false, false));
    const auto t0 = Clock::now();
    BootGame(eng);
    while (!MenuTakesTaps()) eng.RunFrame();
    designed = WallSince(t0);
  }
  // Virtual clock, no drawing: the CPU the boot's work takes.
  {
    Engine eng(Config(false, true));
    const auto t0 = Clock::now();
    BootGame(eng);
    while (!MenuTakesTaps()) eng.RunFrame();
    virtualCpu = WallSince(t0);
  }
  std::printf("boot to a menu that takes taps: %.3f s wall (drawing offscreen), designed waits %.3f s, "
              "overhead %.3f s; boot CPU without drawing %.3f s\n",
              wallToMenu, designed, wallToMenu - designed, virtualCpu);
  std::printf("menu: %.2f ms CPU per frame, %d draw calls, %.2f ms render submit\n", menu.cpuMs, menu.drawCalls,
              menu.submitMs);
  std::printf("race HUD: %.2f ms CPU per frame, %d draw calls, %.2f ms render submit\n", hud.cpuMs, hud.drawCalls,
              hud.submitMs);
  std::printf("allocations: %lld in a steady menu frame; menu -> settings -> menu: %lld the first time (the "
              "settings screen's first showing), %lld later\n",
              steadyAllocations, firstShowing, switchAllocations);
  return 0;
}
