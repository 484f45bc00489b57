// Rendering figures on the machine's GL (Mesa's software rasteriser in CI):
// a race scene of 300 mesh renderers (60 slide segments with supports, 8 racers,
// pads and buoys in the pool, the water) drawn offscreen.
//   bench_render_scene                      frame time, fps, draw calls, CPU submit time
//   bench_render_scene --benchmark_filter=FirstFrame   boot to the first finished frame
//   bench_render_scene --benchmark_filter=Renderers    frame time against the number of renderers

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameContent.h"
#include "engine/loop/Engine.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Seconds on the monotonic clock, whose zero point is arbitrary: only the difference of two calls
// means anything, as in BM_FirstFrame.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Creates one drawable object: a node under `parent`, a mesh built from the JSON shape description
// and a material loaded by name. `pos` is local to `parent`, so with a null parent it is a
// position in the scene, while a racer's parts move with their root. The caller must already have
// registered the render components and any shape beyond the built-in ones, which Boot does.
SceneObject* Part(Scene& s, const std::string& name, Transform* parent, Vec3 pos, const Json& mesh,
                  const std::string& material, bool shadow = false) {
  auto* o = s.CreateObject(name, parent);
  o->GetTransform().SetLocalPosition(pos);
  std::string error;
  o->AddComponent<MeshFilter>()->mesh = MeshLibrary::Build(mesh, error);
  auto* r = o->AddComponent<MeshRenderer>();
  r->SetMaterial(Materials::Load(material));
  r->castShadow = shadow;
  return o;
}

// 300 renderers; returns the player's root so the camera can follow it.
Transform* BuildRaceScene(Scene& s) {
  auto* cam = s.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  auto* c = cam->AddComponent<Camera>();
  c->skyTop = Color(0.23f, 0.61f, 0.95f, 1);
  c->skyBottom = Color(0.79f, 0.95f, 1, 1);
  auto* sun = s.CreateObject("Sun");
  sun->GetTransform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();

  const char* slides[] = {"Materials/Slide1", "Materials/Slide2", "Materials/Slide3"};
  constexpr float kSeg = 6, kDrop = 0.5f, kTop = 34;
  // Each segment starts where the one before it ends: segment 0 starts at y = 34 and drops 0.5
  // over 6 m, and segment 1 is placed at y = 33.5, z = 6. The last one, i = 59, starts at y = 4.5.
  // Changing kSeg or kDrop keeps the joints closed because the mesh and the placement both use
  // them.
  for (int i = 0; i < 60; ++i) {
    const float y = kTop - kDrop * i;
    Json d = {{"shape", "trough"}, {"length", kSeg},  {"startHeight", 0}, {"endHeight", -kDrop},
              {"width", 3},        {"depth", 0.9},    {"lip", 0.35},      {"segments", 8}};
    Part(s, "Segment", nullptr, {0, y, kSeg * i}, d, slides[i % 3]);
    // The support's height is y - 0.6 and its centre is at half that, so it stands on y = 0 and
    // stops 0.6 below the segment's start. For i = 0 that is a 33.4 m cylinder centred at 16.7.
    // The + 3 puts it halfway along the 6 m segment.
    Part(s, "Support", nullptr, {0, (y - 0.6f) / 2, kSeg * i + 3},
         {{"shape", "cylinder"}, {"radius", 0.3}, {"height", y - 0.6f}, {"segments", 12}}, "Materials/Support");
  }
  const char* skins[] = {"Materials/RacerPlayer", "Materials/RacerPink", "Materials/RacerGreen",
                         "Materials/RacerPurple", "Materials/RacerRed"};
  Transform* player = nullptr;
  for (int i = 0; i < 8; ++i) {
    const float z = 10 + 2.5f * i, x = (i % 3 - 1) * 0.8f;
    auto* root = s.CreateObject("Racer");
    // The root's height follows the slide's average slope at its z: the first racer, at z = 10,
    // gets 34 - 0.5 * 10 / 6, about 33.17. The x values cycle through -0.8, 0 and 0.8.
    root->GetTransform().SetPosition({x, kTop - kDrop * z / kSeg, z});
    Transform* t = &root->GetTransform();
    if (!player) player = t;
    // Of the five parts only the float casts a shadow, so the shadow work stays at one caster per
    // racer.
    Part(s, "Float", t, {0, 0.18f, 0}, {{"shape", "torus"}, {"radius", 0.42}, {"tube", 0.16}}, "Materials/Float", true);
    Part(s, "Body", t, {0, 0.75f, 0}, {{"shape", "capsule"}, {"radius", 0.28}, {"height", 1.1}}, skins[i % 5]);
    Part(s, "Head", t, {0, 1.5f, 0}, {{"shape", "sphere"}, {"radius", 0.24}}, "Materials/Skin");
    Part(s, "ArmL", t, {-0.36f, 0.85f, 0}, {{"shape", "capsule"}, {"radius", 0.08}, {"height", 0.6}}, skins[i % 5]);
    Part(s, "ArmR", t, {0.36f, 0.85f, 0}, {{"shape", "capsule"}, {"radius", 0.08}, {"height", 0.6}}, skins[i % 5]);
  }
  const char* pads[] = {"Materials/Pad1", "Materials/Pad2", "Materials/Pad3", "Materials/Pad4", "Materials/Pad5"};
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 10; ++col)
      Part(s, "Pad", nullptr, {(col - 4.5f) * 4.2f, 0.15f, 370 + row * 4.2f},
           {{"shape", "cylinder"}, {"radius", 1.9}, {"height", 0.3}}, pads[row / 2]);
  for (int i = 0; i < 38; ++i)
    Part(s, "Buoy", nullptr, {(i % 2 ? 24.0f : -24.0f), 0.3f, 360 + (i / 2) * 3.0f},
         {{"shape", "sphere"}, {"radius", 0.4}, {"segments", 12}}, "Materials/RacerRed");
  Part(s, "Water", nullptr, {0, 0, 200}, {{"shape", "plane"}, {"size", {160, 460}}, {"subdivisions", 48}},
       "Materials/Water");
  // Placed once, after the racers exist, behind and above the first of them; no code here moves it
  // during the timed frames.
  cam->GetTransform().SetPosition(player->Position() + Vec3(0, 4.5f, -6.5f));
  cam->GetTransform().SetEulerAngles({25, 0, 0});
  return player;
}

// Starts an engine with a fixed time step and seed, so runs are comparable, and writes its data
// directory to `dir`. The renderer is left to the caller, which has to check InstallRenderer for
// null before building a scene.
std::unique_ptr<Engine> Boot(int w, int h, std::string& dir) {
  dir = (std::filesystem::temp_directory_path() / "flumerush-bench").string();
  EngineConfig config;
  config.headless = true;
  config.fixedDt = 1.0 / 60.0;
  config.seed = 1;
  config.windowWidth = w;
  config.windowHeight = h;
  config.dataDir = dir;
  config.resourcesDir = FLUME_RESOURCES_DIR;
  auto eng = std::make_unique<Engine>(config);
  RegisterRenderComponents();
  RegisterGameContent();  // the slide's trough shape
  return eng;
}

// Args: window width, height, MSAA samples.
void BM_RaceFrame(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Warning);
  std::string dir;
  auto eng = Boot(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), dir);
  Renderer* r = InstallRenderer(*eng);
  if (!r) {
    state.SkipWithError("no GL context");
    return;
  }
  r->SetMsaaSamples(static_cast<int>(state.range(2)));
  BuildRaceScene(eng->GetScene());
  eng->RunFrames(30);  // uploads and shader variants
  double submit = 0;
  double frames = 0;
  for (auto _ : state) {
    eng->RunFrame();
    submit += r->Stats().submitSeconds;
    ++frames;
  }
  // kIsRate divides the frame count by the measured time, which is wall time because of
  // UseRealTime below.
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  // Draws and visible renderers are those of the last frame; only the submit time is averaged over
  // the loop.
  state.counters["draws"] = r->Stats().drawCalls;
  state.counters["renderers"] = static_cast<double>(MeshRenderer::All().size());
  state.counters["visible"] = r->Stats().visibleRenderers;
  state.counters["submit_ms"] = submit / frames * 1000;
  state.counters["msaa"] = r->MsaaSamples();
  // Counts the whole scene, whether in view or not, and a mesh shared by several renderers once
  // for each. BM_FrameVsRenderers reports the renderer's own per-frame figure instead.
  size_t triangles = 0;
  for (MeshRenderer* m : MeshRenderer::All())
    if (auto* f = m->GetComponent<MeshFilter>(); f && f->mesh) triangles += f->mesh->TriangleCount();
  state.counters["triangles"] = static_cast<double>(triangles);
}
// Real time is needed because the default, the main thread's CPU time, leaves out work on other
// threads and waits in the swap.
BENCHMARK(BM_RaceFrame)
    ->Args({540, 960, 4})
    ->Args({540, 960, 0})
    ->Args({360, 640, 4})
    ->Args({360, 640, 0})
    ->Args({180, 320, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

// The fixed cost of a frame: clear, sky, resolve, scale to the window, swap.
void BM_EmptyFrame(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Warning);
  std::string dir;
  auto eng = Boot(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), dir);
  Renderer* r = InstallRenderer(*eng);
  if (!r) {
    state.SkipWithError("no GL context");
    return;
  }
  r->SetMsaaSamples(static_cast<int>(state.range(2)));
  auto* cam = eng->GetScene().CreateObject("Main Camera")->AddComponent<Camera>();
  cam->skyTop = Color(0.23f, 0.61f, 0.95f, 1);
  eng->RunFrames(10);
  for (auto _ : state) eng->RunFrame();
}
BENCHMARK(BM_EmptyFrame)->Args({360, 640, 0})->Args({360, 640, 4})->Unit(benchmark::kMillisecond)->UseRealTime();

// How a frame's cost grows with the scene: N small renderers (two meshes, four
// materials) on a grid ahead of the camera, about half of them in view.
void BM_FrameVsRenderers(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Warning);
  std::string dir;
  auto eng = Boot(360, 640, dir);
  Renderer* r = InstallRenderer(*eng);
  if (!r) {
    state.SkipWithError("no GL context");
    return;
  }
  Scene& s = eng->GetScene();
  auto* cam = s.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>()->skyTop = Color(0.23f, 0.61f, 0.95f, 1);
  cam->GetTransform().SetPosition({0, 6, -10});
  cam->GetTransform().SetEulerAngles({20, 0, 0});
  s.CreateObject("Sun")->AddComponent<Light>();
  const char* materials[] = {"Materials/RacerRed", "Materials/RacerGreen", "Materials/Support", "Materials/Pad1"};
  const Json meshes[] = {{{"shape", "sphere"}, {"radius", 0.4}}, {{"shape", "box"}, {"size", {0.8, 0.8, 0.8}}}};
  const int n = static_cast<int>(state.range(0));
  constexpr int kColumns = 40;
  for (int i = 0; i < n; ++i) {
    // Columns from -40 to 40 m: the view at this depth is about half as wide.
    const float x = (static_cast<float>(i % kColumns) - kColumns / 2.0f) * 2.0f;
    const float z = static_cast<float>(i / kColumns) * 2.0f;
    // The mesh alternates with i and the material changes every second object, so each run of
    // eight covers all eight pairings. A height of 0.4 rests both shapes on y = 0, as the sphere's
    // radius and half the box's side are 0.4.
    Part(s, "Thing", nullptr, {x, 0.4f, z}, meshes[i % 2], materials[(i / 2) % 4]);
  }
  eng->RunFrames(10);
  double submit = 0, frames = 0;
  for (auto _ : state) {
    eng->RunFrame();
    submit += r->Stats().submitSeconds;
    ++frames;
  }
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["draws"] = r->Stats().drawCalls;
  state.counters["visible"] = r->Stats().visibleRenderers;
  state.counters["triangles"] = static_cast<double>(r->Stats().triangles);
  state.counters["submit_ms"] = submit / frames * 1000;
}
BENCHMARK(BM_FrameVsRenderers)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

// Engine start, window, context, shaders, scene build and the first frame read back.
void BM_FirstFrame(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Warning);
  for (auto _ : state) {
    const double start = Now();
    std::string dir;
    auto eng = Boot(540, 960, dir);
    Renderer* r = InstallRenderer(*eng);
    if (!r) {
      state.SkipWithError("no GL context");
      return;
    }
    BuildRaceScene(eng->GetScene());
    eng->RunFrame();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    r->ReadPixels(px, w, h);  // waits until the frame is really finished
    state.SetIterationTime(Now() - start);
  }
}
BENCHMARK(BM_FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
