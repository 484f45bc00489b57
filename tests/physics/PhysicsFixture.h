/*
 * Boots an engine for each test, installs physics on it and offers short calls that fill its
 * scene. `world` belongs to the latest Install, so whoever boots the engine again must install
 * again before using it, as Reboot does. The builders place objects in the current scene and
 * return the component a test is likely to adjust, while HitLog, added to an object, keeps what
 * its hooks report for checks after the run.
 */
#pragma once
// A headless engine with physics installed, plus small scene builders.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace testsupport {

/// Records the contact and trigger hooks it gets.
class HitLog : public engine::Component {
 public:
  // The contact points are copied and stay readable after the hook returns. The pointers are plain
  // ones, to be followed only while the objects they name still exist.
  struct Entry {
    engine::Collider* other;
    engine::RigidBody* body;
    engine::Transform* transform;
    std::vector<engine::ContactPoint> contacts;
  };
  std::vector<Entry> contacts;
  std::vector<engine::Collider*> triggers;
  void OnCollisionEnter(const engine::Collision& c) override {
    contacts.push_back({c.collider, c.rigidbody, c.transform, c.contacts});
  }
  void OnTriggerEnter(engine::Collider& other) override { triggers.push_back(&other); }
};

/// A trough along +z: an arc of `radius` over +-100 degrees, falling `drop` over `length`.
inline engine::MeshHandle Trough(float length, float drop, float radius, int segments, int quads = 12) {
  auto mesh = std::make_shared<engine::MeshData>();
  const int columns = quads + 1;
  // Both ends get a ring of points, hence <=. Trough(30, 6, 1.5f, 40) has 41 rings of 13 points
  // and 40 * 12 * 2 = 960 triangles.
  for (int s = 0; s <= segments; ++s) {
    const float z = length * static_cast<float>(s) / static_cast<float>(segments);
    const float base = drop * (1 - z / length);
    for (int q = 0; q < columns; ++q) {
      // The middle column has angle 0 and lies on the floor at height `base`. At +-100 degrees the
      // rim is about 1.17 radii above it and curls slightly inwards, since the arc is widest at
      // 90.
      const float a = (-100.0f + 200.0f * static_cast<float>(q) / static_cast<float>(quads)) * engine::kDegToRad;
      mesh->positions.push_back({radius * std::sin(a), base + radius - radius * std::cos(a), z});
    }
  }
  for (int s = 0; s < segments; ++s)
    for (int q = 0; q < quads; ++q) {
      const uint32_t i = static_cast<uint32_t>(s * columns + q), j = i + static_cast<uint32_t>(columns);
      // i and j are the same column on neighbouring rings. In this corner order the cross product
      // of a triangle's first two edges points into the trough; swapping two corners would turn
      // the face over.
      mesh->indices.insert(mesh->indices.end(), {i, j, i + 1, i + 1, j, j + 1});
    }
  mesh->ComputeBounds();
  return mesh;
}

class PhysicsFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Install();
  }
  void Install() {
    engine::RegisterPhysicsComponents();
    world = engine::InstallPhysics(*engine);
  }
  void Reboot() {
    Boot();
    Install();
  }

  engine::SceneObject* Object(const std::string& name, const engine::Vec3& position, engine::Transform* parent = nullptr) {
    auto* o = scene().CreateObject(name, parent);
    o->GetTransform().SetPosition(position);
    return o;
  }
  // No RigidBody is added, so the box stays put. The size goes to the collider, and the object's
  // scale is left alone.
  engine::BoxCollider* StaticBox(const std::string& name, const engine::Vec3& position, const engine::Vec3& size) {
    auto* box = Object(name, position)->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    return box;
  }
  engine::RigidBody* Ball(const std::string& name, const engine::Vec3& position, float radius = 0.5f) {
    auto* o = Object(name, position);
    o->AddComponent<engine::SphereCollider>()->SetRadius(radius);
    return o->AddComponent<engine::RigidBody>();
  }
  /// Physics steps (0.02 s each) run on the fixture's 60 fps clock.
  void RunSteps(int steps) { RunSeconds(steps * 0.02 + 1e-6); }

  engine::PhysicsWorld* world = nullptr;
};

}  // namespace testsupport
