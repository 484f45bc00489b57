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
#include "race_workload.h"

using namespace engine;

namespace {

race::Pushes g_pushes;
int g_entries = 0;
long g_steps = 0;

class RacerDriver : public Component {
 public:
  void Awake() override {
    body_ = GetComponent<RigidBody>();
    ground_ = Layers::GetMask({"Ground"});
  }
  void FixedUpdate() override { ++g_steps; }
  void Update() override {
    if (Physics::Raycast(body_->Position(), {0, -1, 0}, 1, ground_)) {
      Vec3 v = body_->Velocity();
      v.z = race::kPushSpeed;
      body_->SetVelocity(v);
    }
    body_->AddForce({g_pushes.Next() * static_cast<float>(race::kFrameDt), 0, 0}, ForceMode::Impulse);
  }

 private:
  RigidBody* body_ = nullptr;
  LayerMask ground_;
};

class EntryCounter : public Component {
 public:
  void OnTriggerEnter(Collider&) override { ++g_entries; }
};

}  // namespace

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

  const race::Slide slide = race::BuildSlide();
  auto mesh = std::make_shared<MeshData>();
  for (size_t i = 0; i < slide.positions.size(); i += 3)
    mesh->positions.push_back({slide.positions[i], slide.positions[i + 1], slide.positions[i + 2]});
  mesh->indices = slide.indices;
  mesh->ComputeBounds();
  SceneObject* slideObject = scene.CreateObject("Slide");
  slideObject->layer = Layers::NameToLayer("Ground");
  slideObject->AddComponent<MeshFilter>()->mesh = mesh;
  slideObject->AddComponent<MeshCollider>()->friction = 1;

  for (int i = 0; i < race::kTriggers; ++i) {
    SceneObject* t = scene.CreateObject("Checker");
    t->layer = Layers::NameToLayer("Checker");
    const race::Spot c = race::TriggerCentre(i);
    t->GetTransform().SetPosition({c.x, c.y, c.z});
    auto* box = t->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {race::kTriggerSize[0], race::kTriggerSize[1], race::kTriggerSize[2]};
    t->AddComponent<EntryCounter>();
  }

  std::vector<RigidBody*> racers;
  for (int i = 0; i < race::kRacers; ++i) {
    SceneObject* r = scene.CreateObject("Racer");
    r->layer = Layers::NameToLayer("Racer");
    const race::Spot s = race::RacerStart(i);
    r->GetTransform().SetPosition({s.x, s.y, s.z});
    auto* sphere = r->AddComponent<SphereCollider>();
    sphere->radius = race::kRacerRadius;
    sphere->friction = 0.1f;
    auto* body = r->AddComponent<RigidBody>();
    body->drag = 0.1f;
    body->constraints = kFreezeRotation;
    body->continuous = true;
    r->AddComponent<RacerDriver>();
    racers.push_back(body);
  }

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
  result.steps = g_steps / race::kRacers;
  result.entries = g_entries;
  result.zMin = 1e9f;
  result.zMax = -1e9f;
  for (RigidBody* b : racers) {
    result.zMin = std::min(result.zMin, b->Position().z);
    result.zMax = std::max(result.zMax, b->Position().z);
  }
  race::Report("engine", result);
  std::printf("allocations in the last %d frames: %lld\n", race::kFrames / 2, steadyAllocations);
  return 0;
}
