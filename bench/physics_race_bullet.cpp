// The race workload written directly against Bullet, with no engine layer: the
// lower bound for bench_physics_race_engine. Same scene, same per-frame work.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "race_workload.h"

namespace {

enum Group : int { kRacerGroup = 1, kSlideGroup = 2, kTriggerGroup = 4 };

// The engine's drag d slows a body by 1 / (1 + d dt) a step; Bullet's damping c
// scales it by (1 - c)^dt. The racers' drag of 0.1 as Bullet damping, so that
// both benchmarks race the same racers along the same paths.
float DampingForDrag(float drag) {
  const double dt = race::kStepDt;
  return static_cast<float>(1.0 - std::pow(1.0 / (1.0 + static_cast<double>(drag) * dt), 1.0 / dt));
}

// The pools the engine's world starts with: a race has a few dozen touching
// pairs, and Bullet's default pools of 4096 are written through at start-up.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

// One race from a fresh world; `start` is when its start-up began.
race::Result RunRace(double start) {
  btDefaultCollisionConfiguration configuration(PoolSizes());
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.setForceUpdateAllAabbs(false);

  race::Slide slide = race::BuildSlide();
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(slide.indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(slide.indices.data());
  part.m_triangleIndexStride = 3 * sizeof(uint32_t);
  part.m_numVertices = static_cast<int>(slide.positions.size() / 3);
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(slide.positions.data());
  part.m_vertexStride = 3 * sizeof(float);
  btTriangleIndexVertexArray triangles;
  triangles.addIndexedMesh(part, PHY_INTEGER);
  // The slide's bounds handed over, as the engine does, rather than found by the
  // shape with six passes over every triangle.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (uint32_t i : slide.indices) {
    const btVector3 p(slide.positions[3 * i], slide.positions[3 * i + 1], slide.positions[3 * i + 2]);
    lo.setMin(p);
    hi.setMax(p);
  }
  triangles.setPremadeAabb(lo, hi);
  btBvhTriangleMeshShape slideShape(&triangles, true, true);
  btCollisionObject slideObject;
  slideObject.setCollisionShape(&slideShape);
  slideObject.setFriction(1.0f);
  world.addCollisionObject(&slideObject, kSlideGroup, kRacerGroup);

  btBoxShape triggerShape(btVector3(race::kTriggerSize[0], race::kTriggerSize[1], race::kTriggerSize[2]) * 0.5f);
  std::vector<std::unique_ptr<btCollisionObject>> triggers;
  for (int i = 0; i < race::kTriggers; ++i) {
    auto t = std::make_unique<btCollisionObject>();
    const race::Spot c = race::TriggerCentre(i);
    t->setCollisionShape(&triggerShape);
    t->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
    t->setCollisionFlags(t->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    t->setUserIndex(i);
    world.addCollisionObject(t.get(), kTriggerGroup, kRacerGroup);
    triggers.push_back(std::move(t));
  }

  btSphereShape racerShape(race::kRacerRadius);
  btVector3 inertia(0, 0, 0);
  racerShape.calculateLocalInertia(1, inertia);
  std::vector<std::unique_ptr<btRigidBody>> racers;
  for (int i = 0; i < race::kRacers; ++i) {
    const race::Spot s = race::RacerStart(i);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &racerShape, inertia);
    info.m_friction = 0.1f;
    info.m_linearDamping = DampingForDrag(0.1f);
    info.m_angularDamping = DampingForDrag(0.05f);
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(s.x, s.y, s.z)));
    body->setAngularFactor(btVector3(0, 0, 0));
    body->setCcdMotionThreshold(race::kRacerRadius * 0.5f);
    body->setCcdSweptSphereRadius(race::kRacerRadius * 0.9f);
    body->setUserIndex(-1 - i);
    world.addRigidBody(body.get(), kRacerGroup, kRacerGroup | kSlideGroup | kTriggerGroup);
    racers.push_back(std::move(body));
  }

  std::vector<uint8_t> inside(race::kTriggers, 0), now(race::kTriggers, 0);
  race::Pushes pushes;
  race::Result result;
  double accumulator = 0;
  auto runFrame = [&] {
    accumulator += race::kFrameDt;
    while (accumulator >= race::kStepDt - 1e-9) {
      accumulator -= race::kStepDt;
      world.stepSimulation(race::kStepDt, 0, race::kStepDt);
      ++result.steps;
      // Trigger entries: which racers touch which trigger now, against the step before.
      std::fill(now.begin(), now.end(), 0);
      for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0) continue;
        int a = manifold->getBody0()->getUserIndex(), b = manifold->getBody1()->getUserIndex();
        if (a < 0) std::swap(a, b);
        if (a >= 0 && b < 0) now[static_cast<size_t>(a)] |= static_cast<uint8_t>(1u << (-1 - b));
      }
      for (int t = 0; t < race::kTriggers; ++t) {
        result.entries += std::popcount(static_cast<unsigned>(now[static_cast<size_t>(t)] & ~inside[static_cast<size_t>(t)]));
        inside[static_cast<size_t>(t)] = now[static_cast<size_t>(t)];
      }
    }
    for (auto& body : racers) {
      const btVector3 from = body->getWorldTransform().getOrigin();
      const btVector3 to = from - btVector3(0, 1, 0);
      btCollisionWorld::ClosestRayResultCallback ray(from, to);
      ray.m_collisionFilterGroup = kRacerGroup;
      ray.m_collisionFilterMask = kSlideGroup;
      world.rayTest(from, to, ray);
      if (ray.hasHit()) {
        btVector3 v = body->getLinearVelocity();
        v.setZ(race::kPushSpeed);
        body->setLinearVelocity(v);
        body->activate();
      }
      body->applyCentralImpulse(btVector3(pushes.Next() * static_cast<float>(race::kFrameDt), 0, 0));
    }
  };
  // The first frame runs before the clock starts, as in the engine's benchmark,
  // whose first frame builds the slide's tree (Bullet's constructor built it here).
  runFrame();
  result.startup = race::WallSeconds() - start;
  const double wall0 = race::WallSeconds(), cpu0 = race::CpuSeconds();
  for (int frame = 1; frame < race::kFrames; ++frame) runFrame();
  result.wall = race::WallSeconds() - wall0;
  result.cpu = race::CpuSeconds() - cpu0;
  result.zMin = 1e9f;
  result.zMax = -1e9f;
  for (auto& body : racers) {
    result.zMin = std::min(result.zMin, body->getWorldTransform().getOrigin().z());
    result.zMax = std::max(result.zMax, body->getWorldTransform().getOrigin().z());
  }
  for (auto& body : racers) world.removeRigidBody(body.get());
  for (auto& t : triggers) world.removeCollisionObject(t.get());
  world.removeCollisionObject(&slideObject);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const double start = race::WallSeconds();
  const int races = race::RacesToRun(argc, argv);
  race::Result total;
  for (int i = 0; i < races; ++i) race::Accumulate(total, RunRace(i == 0 ? start : race::WallSeconds()), i == 0);
  race::Report("bullet", total);
  return 0;
}
