// The game's start in a real window, on the real clock and paced as the game
// runs: from process start (see ProcessStart.h) to
//   window_ms       the engine and its window up, the game scene instantiated
//   first_frame_ms  the first frame finished (its pixels read back)
//   loading_ms      the first frame that shows the loading screen
//   menu_ms         the first frame whose main menu accepts a tap
// then, in the same process, the boot's designed waits alone (designed_ms: the
// same boot on the real clock without drawing) and overhead_ms = menu_ms -
// designed_ms. One line of key=value pairs.
//   DISPLAY=:0 build/release/bench/bench_boot_window [--size WxH]
// bench/run-boot-window runs it beside bench_minimal_window, interleaved.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "ProcessStart.h"
#include "app/GameBoot.h"
#include "app/GameRegistry.h"
#include "engine/loop/Application.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

bool MenuTakesTaps() {
  UIManager* ui = UIManager::Instance();
  return ui && ui->Booted() && ui->currState == UISTATE::MENU && ui->mainMenu && ui->mainMenu->ActiveSelf() &&
         !(ui->raycast && ui->raycast->ActiveSelf());
}

bool LoadingShown() {
  UIManager* ui = UIManager::Instance();
  return ui && ui->loadingScreen && ui->loadingScreen->ActiveInHierarchy();
}

EngineConfig Config(bool render, int width, int height) {
  EngineConfig c;
  c.headless = !render;
  c.noRender = !render;
  c.seed = 1;
  c.windowWidth = width;
  c.windowHeight = height;
  c.dataDir = (std::filesystem::temp_directory_path() / "flumerush-bench-boot-window").string();
  std::filesystem::remove_all(c.dataDir);
  c.resourcesDir = FLUME_RESOURCES_DIR;
  return c;
}

// Takes the times at the end of frames, so that Engine::Run paces the loop as in the game.
class BootProbe final : public Service {
 public:
  explicit BootProbe(Renderer* r) : renderer_(r) {}
  void OnEndFrame() override {
    if (firstFrame == 0) firstFrame = Finished();
    if (loading == 0 && LoadingShown()) loading = Finished();
    if (MenuTakesTaps()) {
      menu = bench::MillisecondsSinceProcessStart();
      Application::Quit();
    }
  }
  double firstFrame = 0, loading = 0, menu = 0;

 private:
  double Finished() {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (renderer_) renderer_->ReadPixels(px, w, h);  // waits until the frame is really drawn
    return bench::MillisecondsSinceProcessStart();
  }
  Renderer* renderer_;
};

}  // namespace

int main(int argc, char** argv) {
  int width = 540, height = 960;
  if (argc == 3 && std::strcmp(argv[1], "--size") == 0 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) return 2;
  Log::SetConsoleLevel(LogLevel::Error);
  double window = 0, menu = 0;
  {
    Engine eng(Config(true, width, height));
    const bool booted = BootGame(eng);
    window = bench::MillisecondsSinceProcessStart();
    if (!booted || !Renderer::Current()) {
      std::fprintf(stderr, "bench_boot_window: no game or no GL context\n");
      return 1;
    }
    BootProbe* probe = eng.AddService(std::make_unique<BootProbe>(Renderer::Current()));
    eng.Run();
    menu = probe->menu;
    std::printf("window_ms=%.1f first_frame_ms=%.1f loading_ms=%.1f menu_ms=%.1f", window, probe->firstFrame,
                probe->loading, menu);
  }
  double designed = 0;
  {
    Engine eng(Config(false, width, height));
    const double t0 = bench::RealtimeSeconds();
    BootGame(eng);
    while (!MenuTakesTaps()) eng.RunFrame();
    designed = (bench::RealtimeSeconds() - t0) * 1e3;
  }
  std::printf(" designed_ms=%.1f overhead_ms=%.1f\n", designed, menu - designed);
  return 0;
}
