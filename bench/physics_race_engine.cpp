// The race workload through the engine's components: a MeshCollider slide,
// RigidBody racers with a driver component, trigger boxes that count entries,
// on a headless engine with no rendering. Compare with bench_physics_race_bullet.

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "engine/loop/Engine.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "AllocationCounter.h"  // shows the steady race allocates nothing per frame
#include "engine/platform/Log.h"
#include "race_workload_engine.h"

using namespace engine;

namespace {

struct EngineRace {
  race::Result result;
  long long steadyAllocations = 0;
};

// One race on a fresh engine; `start` is when its start-up began.
EngineRace RunRace(double start) {
  race::g_pushes = {};
  race::g_entries = 0;
  race::g_steps = 0;
  EngineConfig config;
  config.headless = true;
  config.noRender = true;
  config.fixedDt = race::kFrameDt;
  config.seed = 1;
  config.dataDir = (std::filesystem::temp_directory_path() / "flumerush-bench-physics").string();
  config.resourcesDir = FLUME_RESOURCES_DIR;
  Engine engine(config);
  InstallPhysics(engine);
  Scene& scene = engine.GetScene();

  race::AddSlide(scene, race::SlideMeshData());
  race::AddTriggers(scene);
  const std::vector<RigidBody*> racers = race::AddRacers(scene, [](SceneObject&) {});

  EngineRace run;
  race::Result& result = run.result;
  // The first frame builds the slide's collision tree (Bullet-only builds it in
  // its shape's constructor): start-up in both benchmarks, not racing.
  engine.RunFrame();
  result.startup = race::WallSeconds() - start;
  const double wall0 = race::WallSeconds(), cpu0 = race::CpuSeconds();
  engine.RunFrames(race::kFrames / 2 - 1);
  const long long allocationsAtHalf = bench::g_allocations.load();
  engine.RunFrames(race::kFrames / 2);
  run.steadyAllocations = bench::g_allocations.load() - allocationsAtHalf;
  result.wall = race::WallSeconds() - wall0;
  result.cpu = race::CpuSeconds() - cpu0;
  race::Finish(result, racers);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const double start = race::WallSeconds();
  Log::SetConsoleLevel(LogLevel::Warning);
  RegisterPhysicsComponents();
  const int races = race::RacesToRun(argc, argv);
  race::Result total;
  long long steadyAllocations = 0;
  for (int i = 0; i < races; ++i) {
    const EngineRace run = RunRace(i == 0 ? start : race::WallSeconds());
    race::Accumulate(total, run.result, i == 0);
    steadyAllocations = std::max(steadyAllocations, run.steadyAllocations);
  }
  race::Report("engine", total);
  std::printf("allocations in the last %d frames: %lld\n", race::kFrames / 2, steadyAllocations);
  return 0;
}
