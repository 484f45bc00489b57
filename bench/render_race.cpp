// The race workload drawn: the physics of bench_physics_race_engine (the same
// slide, racers, triggers and per-frame pushes) with the slide and the eight
// racers drawn every frame in a window, the camera behind the leader, on the
// virtual 60 Hz clock as fast as the machine allows. bench/run-render-race runs
// it next to other engines drawing the same workload.
//   bench_render_race [--size WxH] [--headless] [--shot FILE.png] [--frames N]
// One line of key=value pairs: wall_ms and fps of the 2,400 frames from the
// first one, startup_ms (process start to the first frame drawn), peak_rss_mb,
// the sanity figures (entries, z range), and per frame: draws, triangles,
// submit_ms (the render phase's CPU time before the swap), swap_ms (the buffer swap:
// the wait for the rasteriser and the copy to the window), and frames / frames_drawn (a run
// that skipped drawing some is not a fair figure). --shot writes the view at 10 s;
// --frames stops early (the first N frames of the race), for quick profiles.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "race_workload_engine.h"

using namespace engine;

namespace {

const double kProcessStart = race::WallSeconds();

// The slide's triangles with smooth normals (faces summed at each vertex).
std::shared_ptr<MeshData> SlideMesh() {
  auto mesh = race::SlideMeshData();
  mesh->normals.assign(mesh->positions.size(), Vec3(0));
  mesh->uvs.assign(mesh->positions.size(), Vec2(0));
  for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
    const Vec3 n = glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
    for (uint32_t k : {a, b, c}) mesh->normals[k] += n;
  }
  for (Vec3& n : mesh->normals) n = Normalized(n);
  return mesh;
}

MaterialHandle Colored(Color c) {
  MaterialHandle m = Material::Create("lit");
  m->color = c;
  return m;
}

struct Options {
  int width = 360, height = 640;
  bool headless = false;
  std::string shot;
  int frames = race::kFrames;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--size" && more && std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) == 2) {}
    else if (a == "--headless") o.headless = true;
    else if (a == "--shot" && more) o.shot = argv[++i];
    else if (a == "--frames" && more && std::sscanf(argv[++i], "%d", &o.frames) == 1 && o.frames > 1) {}
    else {
      std::fprintf(stderr, "bench_render_race: bad argument '%s'\n", a.c_str());
      return false;
    }
  }
  return o.width > 0 && o.height > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) return 2;
  Log::SetConsoleLevel(LogLevel::Warning);
  EngineConfig config;
  config.headless = o.headless;
  config.fixedDt = race::kFrameDt;
  config.seed = 1;
  config.windowWidth = o.width;
  config.windowHeight = o.height;
  config.dataDir = (std::filesystem::temp_directory_path() / "flumerush-bench-render-race").string();
  config.resourcesDir = FLUME_RESOURCES_DIR;
  // A window's frame is gone with the swap: a shot needs the offscreen target kept.
  if (!o.shot.empty()) config.screenshotDir = std::filesystem::path(o.shot).parent_path().string();
  Engine engine(config);
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  InstallPhysics(engine);
  Renderer* renderer = InstallRenderer(engine);
  if (!renderer) {
    std::fprintf(stderr, "bench_render_race: no GL context\n");
    return 1;
  }
  Scene& scene = engine.GetScene();
  RenderSettings::Current().fog = false;  // the workload's scene has none

  SceneObject* camObject = scene.CreateObject("Main Camera");
  camObject->tag = "MainCamera";
  Camera* cam = camObject->AddComponent<Camera>();
  cam->clearColor = Color(0.55f, 0.75f, 0.95f, 1);
  cam->farClip = 400;
  cam->fieldOfView = 70;  // as the reference camera
  SceneObject* sun = scene.CreateObject("Sun");
  sun->GetTransform().SetEulerAngles({60, 0, 0});
  sun->AddComponent<Light>();

  race::AddSlide(scene, SlideMesh())->AddComponent<MeshRenderer>()->SetMaterial(Colored(Color(0.2f, 0.55f, 0.9f, 1)));
  race::AddTriggers(scene);

  std::string error;
  const MeshHandle ball = MeshLibrary::Build(Json{{"shape", "sphere"}, {"radius", race::kRacerRadius}, {"segments", 16}}, error);
  const MaterialHandle racerMaterial = Colored(Color(0.9f, 0.3f, 0.2f, 1));
  const std::vector<RigidBody*> racers = race::AddRacers(scene, [&](SceneObject& r) {
    r.AddComponent<MeshFilter>()->mesh = ball;
    r.AddComponent<MeshRenderer>()->SetMaterial(racerMaterial);
  });

  // Behind and above the leader, looking a little ahead of it.
  auto follow = [&] {
    Vec3 lead = racers.front()->Position();
    for (RigidBody* b : racers)
      if (b->Position().z > lead.z) lead = b->Position();
    camObject->GetTransform().SetPosition(lead + Vec3(0, 3.5f, -7));
    camObject->GetTransform().LookAt(lead + Vec3(0, 0, 6));
  };

  follow();
  engine.RunFrame();
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  renderer->ReadPixels(px, w, h);  // waits for the first frame (when it is kept)
  race::Result result;
  result.startup = race::WallSeconds() - kProcessStart;
  double submit = 0, swap = 0, draws = 0, triangles = 0;
  int drawn = 1;  // the first frame, read back above
  const double wall0 = race::WallSeconds(), cpu0 = race::CpuSeconds();
  for (int f = 1; f < o.frames; ++f) {
    follow();
    engine.RunFrame();
    const RenderStats& s = renderer->Stats();
    submit += s.submitSeconds;
    swap += s.swapSeconds;
    draws += s.drawCalls;
    triangles += static_cast<double>(s.triangles);
    drawn += s.drawCalls > 0;
    if (f == 600 && !o.shot.empty()) Screenshot::Capture(o.shot);
  }
  result.wall = race::WallSeconds() - wall0;
  result.cpu = race::CpuSeconds() - cpu0;
  race::Finish(result, racers);
  const double frames = o.frames - 1;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "variant=ours size=%dx%d wall_ms=%.1f fps=%.1f startup_ms=%.1f peak_rss_mb=%.1f entries=%d z_min=%.1f "
      "z_max=%.1f draws=%.1f triangles=%.0f submit_ms=%.3f swap_ms=%.3f frames=%d frames_drawn=%d\n",
      o.width, o.height, result.wall * 1e3, frames / result.wall, result.startup * 1e3,
      static_cast<double>(usage.ru_maxrss) / 1024.0, result.entries, result.zMin, result.zMax, draws / frames,
      triangles / frames, submit / frames * 1e3, swap / frames * 1e3, o.frames, drawn);
  return 0;
}
