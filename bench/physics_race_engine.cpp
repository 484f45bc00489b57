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

int main() {
  const double start = race::WallSeconds();
  Log::SetConsoleLevel(LogLevel::Warning);
  EngineConfig config;
  config.headless = true;
  config.noRender = true;
  config.fixedDt = race::kFrameDt;
  config.seed = 1;
  config.dataDir = (std::filesystem::temp_directory_path() / "flumerush-bench-physics").string();
  config.resourcesDir = FLUME_RESOURCES_DIR;
  Engine engine(config);
  RegisterPhysicsComponents();
  InstallPhysics(engine);
  Scene& scene = engine.GetScene();

  race::AddSlide(scene, race::SlideMeshData());
  race::AddTriggers(scene);
  const std::vector<RigidBody*> racers = race::AddRacers(scene, [](SceneObject&) {});

  race::Result result;
  // The first frame builds the slide's collision tree (Bullet-only builds it in
  // its shape's constructor): start-up in both benchmarks, not racing.
  engine.RunFrame();
  result.startup = race::WallSeconds() - start;
  const double wall0 = race::WallSeconds(), cpu0 = race::CpuSeconds();
  engine.RunFrames(race::kFrames / 2 - 1);
  const long long allocationsAtHalf = bench::g_allocations.load();
  engine.RunFrames(race::kFrames / 2);
  const long long steadyAllocations = bench::g_allocations.load() - allocationsAtHalf;
  result.wall = race::WallSeconds() - wall0;
  result.cpu = race::CpuSeconds() - cpu0;
  race::Finish(result, racers);
  race::Report("engine", result);
  std::printf("allocations in the last %d frames: %lld\n", race::kFrames / 2, steadyAllocations);
  return 0;
}
