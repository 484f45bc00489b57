// The engine's ball-on-mesh pair algorithm against Bullet's own, in two bare
// Bullet worlds stepped side by side: every body must stay where Bullet alone
// puts it, to the bit, or seeded races would no longer replay.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/SphereMeshInternal.h"

using engine::SphereMeshAlgorithm;

namespace {

// A bumpy trough of triangles, scaled and turned, with balls rolling and
// bouncing on it: some added before the mesh (the ball is the pair's first
// object), some after (the mesh is).
struct BareWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  // The flag tells which object comes first in the pair: false for the ball, true for the mesh.
  // The dispatcher keeps pointers to these two, so they are members and not locals of the
  // constructor.
  SphereMeshAlgorithm::CreateFunc ballOnMesh{false}, meshUnderBall{true};

  std::vector<btVector3> points;
  std::vector<int> corners;
  btTriangleIndexVertexArray triangles;
  std::unique_ptr<btBvhTriangleMeshShape> meshShape;
  std::unique_ptr<btCollisionObject> mesh;
  std::vector<std::unique_ptr<btSphereShape>> ballShapes;
  std::vector<std::unique_ptr<btRigidBody>> balls;

  // Both worlds get the same objects in the same order, since the order of adding decides the
  // order of pairs and of solving. Bullet puts the object added earlier first in a pair, so the
  // first ball precedes the mesh and the other three follow it.
  explicit BareWorld(bool engineAlgorithm) {
    if (engineAlgorithm) {
      dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, &ballOnMesh);
      dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &meshUnderBall);
    }
    world.setGravity(btVector3(0, -9.81f, 0));
    AddBall(0.5f, btVector3(0.3f, 2, 1), btVector3(0.5f, 0, 3));
    AddMesh();
    AddBall(0.3f, btVector3(-1, 1.5f, 2), btVector3(0, 0, 5));
    AddBall(0.45f, btVector3(1.2f, 3, 4), btVector3(-2, 1, 2));
    AddBall(0.25f, btVector3(0, 1, 6), btVector3(1, 0, 6));
  }

  // Makes 9 x 30 points and 8 * 29 * 2 = 464 triangles. Bullet reads `points` and `corners` in
  // place, so neither may change once this has run.
  void AddMesh() {
    const int across = 9, along = 30;
    for (int z = 0; z < along; ++z)
      for (int x = 0; x < across; ++x) {
        const float u = static_cast<float>(x) / (across - 1) * 2 - 1;
        points.emplace_back(u * 1.5f, u * u + 0.08f * std::sin(z * 1.7f + x), static_cast<float>(z));
      }
    for (int z = 0; z + 1 < along; ++z)
      for (int x = 0; x + 1 < across; ++x) {
        const int i = z * across + x;
        corners.insert(corners.end(), {i, i + across, i + 1, i + 1, i + across, i + across + 1});
      }
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(corners.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(corners.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(points.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(points.data());
    part.m_vertexStride = sizeof(btVector3);
    part.m_vertexType = PHY_FLOAT;
    triangles.addIndexedMesh(part, PHY_INTEGER);
    triangles.setScaling(btVector3(1.2f, 0.9f, 1.1f));
    // Bullet builds the tree in both worlds, which leaves the pair algorithm as the only
    // difference between them.
    meshShape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true, true);
    mesh = std::make_unique<btCollisionObject>();
    mesh->setCollisionShape(meshShape.get());
    // The turn and offset make the mesh's frame differ from the world's, so an algorithm that
    // mixed up the two would show at once.
    mesh->setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), 0.15f), btVector3(0.2f, -0.5f, 0)));
    mesh->setFriction(0.3f);
    world.addCollisionObject(mesh.get());
  }

  void AddBall(float radius, const btVector3& at, const btVector3& velocity) {
    ballShapes.push_back(std::make_unique<btSphereShape>(radius));
    btVector3 inertia;
    ballShapes.back()->calculateLocalInertia(1, inertia);
    // Without a motion state the body starts from the transform in `info`.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, ballShapes.back().get(), inertia);
    info.m_startWorldTransform.setOrigin(at);
    info.m_friction = 0.6f;
    balls.push_back(std::make_unique<btRigidBody>(info));
    balls.back()->setLinearVelocity(velocity);
    balls.back()->setAngularVelocity(btVector3(1, 0, 2));
    // A sleeping ball would stop testing anything, so the balls are kept awake for the whole run.
    balls.back()->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(balls.back().get());
  }

  // Adds up the points of all manifolds, ball against ball included. A manifold may exist with no
  // points while its pair is only near, so counting manifolds would not do.
  int Contacts() {
    int n = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
      n += dispatcher.getInternalManifoldPointer()[i]->getNumContacts();
    return n;
  }

  // How many ball-and-mesh pairs the engine's algorithm handles, with the mesh first and second.
  std::pair<int, int> EnginePairs() {
    std::pair<int, int> seen{0, 0};
    btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      // Skips ball-and-ball pairs and pairs that have no algorithm yet, as the cast of a null
      // pointer gives null.
      if (!dynamic_cast<SphereMeshAlgorithm*>(pairs[i].m_algorithm)) continue;
      const auto* first = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
      (first == mesh.get() ? seen.first : seen.second)++;
    }
    return seen;
  }
};

// Compares bytes, not values: 0 and -0 count as different, which == would let pass. Both buffers
// are zeroed first so that a byte serializeFloat leaves unwritten can't differ by chance.
bool SameBits(const btTransform& a, const btTransform& b) {
  btTransformFloatData x, y;
  std::memset(&x, 0, sizeof x);
  std::memset(&y, 0, sizeof y);
  a.serializeFloat(x);
  b.serializeFloat(y);
  return std::memcmp(&x, &y, sizeof x) == 0;
}
// Compares x, y and z only; btVector3 stores a fourth float that is no part of the vector.
bool SameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(&a.x(), &b.x(), 3 * sizeof(btScalar)) == 0;
}

TEST(SphereMeshAlgorithm, BallsOnAMeshMoveToTheBitAsUnderBulletsOwnAlgorithm) {
  BareWorld bullet(false), engine(true);
  int touchingSteps = 0, meshFirstSteps = 0, ballFirstSteps = 0;
  for (int step = 0; step < 400; ++step) {
    // With zero substeps Bullet advances by exactly the time given, in one step, with no clock
    // remainder or interpolation to blur the comparison. The 400 steps make 8 seconds.
    bullet.world.stepSimulation(0.02f, 0);
    engine.world.stepSimulation(0.02f, 0);
    const auto [meshFirst, ballFirst] = engine.EnginePairs();
    // Adds one for a step, however many pairs it had. A pair counts once its bounding boxes
    // overlap and it has an algorithm, touching or not, so real contact is counted apart in
    // `touchingSteps`.
    meshFirstSteps += meshFirst > 0;
    ballFirstSteps += ballFirst > 0;
    // Stops at the first difference, since later steps would only repeat its consequences.
    ASSERT_EQ(engine.Contacts(), bullet.Contacts()) << "step " << step;
    touchingSteps += bullet.Contacts() > 0;
    for (size_t i = 0; i < bullet.balls.size(); ++i) {
      SCOPED_TRACE("ball " + std::to_string(i) + ", step " + std::to_string(step));
      ASSERT_TRUE(SameBits(engine.balls[i]->getWorldTransform(), bullet.balls[i]->getWorldTransform()));
      ASSERT_TRUE(SameBits(engine.balls[i]->getLinearVelocity(), bullet.balls[i]->getLinearVelocity()));
      ASSERT_TRUE(SameBits(engine.balls[i]->getAngularVelocity(), bullet.balls[i]->getAngularVelocity()));
    }
  }
  // These floors keep the test from passing on nothing: two worlds of freely falling balls would
  // agree to the bit without the mesh algorithm ever running.
  EXPECT_GT(touchingSteps, 300);  // the balls rode the mesh, not the air
  EXPECT_GT(meshFirstSteps, 100);  // and both orders of the pair were met
  EXPECT_GT(ballFirstSteps, 100);
}

}  // namespace
