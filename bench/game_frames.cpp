// The whole game drawn: boots the engine and the game with the renderer, lets
// the autopilot race one race and reports start-up and per-frame figures.
//   bench_game_frames [--window] [--real-time] [--seconds S] [--size WxH] [--shots DIR --at F,F,...]
//                     [--depth-texture off]
// Headless (SDL's offscreen driver) on a virtual 60 Hz clock unless --window;
// --real-time runs on the real clock, paced by the game's target frame rate.
// One line of key=value pairs:
//   first_frame_ms  process start to the first frame finished (its pixels read back)
//   fps, interval_p50_ms, interval_p95_ms, over_33ms  frame intervals after the first
//   submit_ms, draws, triangles  the render phase's CPU time, draw calls and the
//                                  triangles they sent, averaged per frame
//   active_triangles  triangles of the enabled renderers (before culling), per frame
//   foam_casters  things the water foamed around, per frame (the camera's depth-texture
//                 mode); --depth-texture off keeps the main camera from asking for it
// With --shots, frames F,... are written as DIR/frame-F.png (the picture as drawn;
// headless only, unless the renderer keeps an offscreen target).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameBoot.h"
#include "app/RaceReport.h"
#include "engine/loop/Application.h"
#include "engine/loop/Engine.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
const double kProcessStart = Now();

struct Options {
  bool window = false, realTime = false, depthTexture = true;
  double seconds = 0;  // 0: until the race ends
  int width = 540, height = 960;
  std::string shots;
  std::vector<long long> at;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--window") o.window = true;
    else if (a == "--real-time") o.realTime = true;
    else if (a == "--seconds" && more) o.seconds = std::atof(argv[++i]);
    else if (a == "--size" && more && std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) == 2) {}
    else if (a == "--shots" && more) o.shots = argv[++i];
    else if (a == "--depth-texture" && more && (std::string(argv[i + 1]) == "on" || std::string(argv[i + 1]) == "off"))
      o.depthTexture = std::string(argv[++i]) == "on";
    else if (a == "--at" && more) {
      std::stringstream list(argv[++i]);
      for (std::string f; std::getline(list, f, ',');) o.at.push_back(std::atoll(f.c_str()));
    } else {
      std::fprintf(stderr, "bench_game_frames: bad argument '%s'\n", a.c_str());
      return false;
    }
  }
  return o.width > 0 && o.height > 0;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

double ActiveTriangles() {
  double n = 0;
  for (MeshRenderer* m : MeshRenderer::All())
    if (m->IsActiveAndEnabled())
      if (auto* f = m->GetComponent<MeshFilter>(); f && f->mesh) n += static_cast<double>(f->mesh->TriangleCount());
  return n;
}

// Takes the figures at the end of every frame, so that Engine::Run paces the loop
// exactly as in the game; quits once the given seconds have passed.
class FrameProbe final : public Service {
 public:
  FrameProbe(const Options& o, Renderer& r) : options_(o), renderer_(r) {}
  void OnEndFrame() override {
    const double now = Now();
    if (!options_.depthTexture)
      if (Camera* cam = Camera::Main()) cam->depthTextureMode = Camera::kDepthNone;
    const long long frame = static_cast<long long>(Time::FrameCount());
    if (frame == 0) {
      std::vector<uint8_t> px;
      int w = 0, h = 0;
      renderer_.ReadPixels(px, w, h);  // waits until the first frame is really finished
      firstFrame = Now() - kProcessStart;
      started_ = last_ = Now();
      return;
    }
    if (!options_.shots.empty() && std::find(options_.at.begin(), options_.at.end(), frame) != options_.at.end())
      Screenshot::Capture(options_.shots + "/frame-" + std::to_string(frame) + ".png");
    submit += renderer_.Stats().submitSeconds;
    draws += renderer_.Stats().drawCalls;
    foamCasters += renderer_.Stats().foamCasters;
    triangles += static_cast<double>(renderer_.Stats().triangles);
    activeTriangles += ActiveTriangles();
    intervals.push_back(now - last_);
    last_ = now;
    if (options_.seconds > 0 && now - started_ >= options_.seconds) Application::Quit();
  }

  double firstFrame = 0, submit = 0, draws = 0, triangles = 0, activeTriangles = 0, foamCasters = 0;
  std::vector<double> intervals;

 private:
  const Options& options_;
  Renderer& renderer_;
  double started_ = 0, last_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) return 2;
  Log::SetConsoleLevel(LogLevel::Error);
  EngineConfig config;
  config.headless = !o.window;
  config.fixedDt = o.realTime ? 0 : 1.0 / 60.0;
  config.seed = 1;
  config.windowWidth = o.width;
  config.windowHeight = o.height;
  config.dataDir = (std::filesystem::temp_directory_path() / "flumerush-bench-game-frames").string();
  std::filesystem::remove_all(config.dataDir);
  config.resourcesDir = FLUME_RESOURCES_DIR;

  Engine eng(config);
  Autopilot autopilot;
  eng.AddInputSource(&autopilot);
  const bool booted = BootGame(eng);
  Renderer* renderer = Renderer::Current();
  if (!booted || !renderer) {
    std::fprintf(stderr, "bench_game_frames: no game or no GL context\n");
    return 1;
  }
  // The autopilot plays one race through the screens; the game quits on its result.
  eng.GetScene().CreateObject("RaceReport")->AddComponent<RaceReport>()->races = 1;
  if (!o.depthTexture)
    if (Camera* cam = Camera::Main()) cam->depthTextureMode = Camera::kDepthNone;
  FrameProbe* probe = eng.AddService(std::make_unique<FrameProbe>(o, *renderer));
  eng.Run();

  const std::vector<double>& intervals = probe->intervals;
  const double n = static_cast<double>(std::max<size_t>(1, intervals.size()));
  const double submit = probe->submit, draws = probe->draws, triangles = probe->triangles;
  const double firstFrame = probe->firstFrame;
  double total = 0;
  for (double i : intervals) total += i;
  std::printf(
      "first_frame_ms=%.1f frames=%zu fps=%.2f interval_p50_ms=%.2f interval_p95_ms=%.2f over_33ms=%ld "
      "submit_ms=%.3f draws=%.1f triangles=%.0f active_triangles=%.0f foam_casters=%.2f\n",
      firstFrame * 1e3, intervals.size(), n / std::max(total, 1e-9), Percentile(intervals, 0.5) * 1e3,
      Percentile(intervals, 0.95) * 1e3,
      static_cast<long>(std::count_if(intervals.begin(), intervals.end(), [](double i) { return i > 0.033; })),
      submit / n * 1e3, draws / n, triangles / n, probe->activeTriangles / n, probe->foamCasters / n);
  return 0;
}
