#pragma once
// The race workload built from the engine's components, shared by the physics
// and the drawn benchmarks: a MeshCollider slide, trigger boxes that count
// entries, and RigidBody racers driven as the workload says.

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/mesh/MeshFilter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "race_workload.h"

namespace race {

inline Pushes g_pushes;
inline int g_entries = 0;
inline long g_steps = 0;

/// Once a frame: the forward push while grounded and the random sideways push.
class RacerDriver : public engine::Component {
 public:
  void Awake() override {
    body_ = GetComponent<engine::RigidBody>();
    ground_ = engine::Layers::GetMask({"Ground"});
  }
  void FixedUpdate() override { ++g_steps; }
  void Update() override {
    if (engine::Physics::Raycast(body_->Position(), {0, -1, 0}, 1, ground_)) {
      engine::Vec3 v = body_->Velocity();
      v.z = kPushSpeed;
      body_->SetVelocity(v);
    }
    body_->AddForce({g_pushes.Next() * static_cast<float>(kFrameDt), 0, 0}, engine::ForceMode::Impulse);
  }

 private:
  engine::RigidBody* body_ = nullptr;
  engine::LayerMask ground_;
};

class EntryCounter : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider&) override { ++g_entries; }
};

/// The slide's triangles as a mesh (positions and indices only).
inline std::shared_ptr<engine::MeshData> SlideMeshData() {
  const Slide slide = BuildSlide();
  auto mesh = std::make_shared<engine::MeshData>();
  for (size_t i = 0; i < slide.positions.size(); i += 3)
    mesh->positions.push_back({slide.positions[i], slide.positions[i + 1], slide.positions[i + 2]});
  mesh->indices = slide.indices;
  mesh->ComputeBounds();
  return mesh;
}

/// The slide with `mesh` on the ground layer, colliding with friction 1.
inline engine::SceneObject* AddSlide(engine::Scene& scene, std::shared_ptr<engine::MeshData> mesh) {
  engine::SceneObject* slide = scene.CreateObject("Slide");
  slide->SetLayer(engine::Layers::NameToLayer("Ground"));
  slide->AddComponent<engine::MeshFilter>()->mesh = std::move(mesh);
  slide->AddComponent<engine::MeshCollider>()->SetFriction(1);
  return slide;
}

inline void AddTriggers(engine::Scene& scene) {
  for (int i = 0; i < kTriggers; ++i) {
    engine::SceneObject* t = scene.CreateObject("Checker");
    t->SetLayer(engine::Layers::NameToLayer("Checker"));
    const Spot c = TriggerCentre(i);
    t->GetTransform().SetPosition({c.x, c.y, c.z});
    auto* box = t->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({kTriggerSize[0], kTriggerSize[1], kTriggerSize[2]});
    t->AddComponent<EntryCounter>();
  }
}

/// The racers on their start grid; each body's object is handed to `dress` (a look, for drawing).
template <class Dress>
std::vector<engine::RigidBody*> AddRacers(engine::Scene& scene, Dress dress) {
  std::vector<engine::RigidBody*> racers;
  for (int i = 0; i < kRacers; ++i) {
    engine::SceneObject* r = scene.CreateObject("Racer");
    r->SetLayer(engine::Layers::NameToLayer("Racer"));
    const Spot s = RacerStart(i);
    r->GetTransform().SetPosition({s.x, s.y, s.z});
    auto* sphere = r->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(kRacerRadius);
    sphere->SetFriction(0.1f);
    auto* body = r->AddComponent<engine::RigidBody>();
    body->SetDrag(0.1f);
    body->SetConstraints(engine::kFreezeRotation);
    body->SetContinuous(true);
    r->AddComponent<RacerDriver>();
    dress(*r);
    racers.push_back(body);
  }
  return racers;
}

/// The run's counts and where the racers ended, into `result`.
inline void Finish(Result& result, const std::vector<engine::RigidBody*>& racers) {
  result.steps = g_steps / kRacers;
  result.entries = g_entries;
  result.zMin = 1e9f;
  result.zMax = -1e9f;
  for (engine::RigidBody* b : racers) {
    result.zMin = std::min(result.zMin, b->Position().z);
    result.zMax = std::max(result.zMax, b->Position().z);
  }
}

}  // namespace race
