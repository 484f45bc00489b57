// Mesh colliders share one collision tree per mesh and scale; a shared or
// reused tree must answer exactly as a freshly built one.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/MeshShapeCache.h"
#include "engine/scene/Layers.h"

using namespace engine;

namespace {

// What a trough tells the world: a ball's path down it, the ball's first
// contacts with it, and downward rays over it.
struct Answers {
  std::vector<Vec3> trace;
  std::vector<ContactPoint> contacts;
  std::vector<RaycastHit> hits;
};

void ExpectSame(const Answers& a, const Answers& b) {
  ASSERT_EQ(a.trace.size(), b.trace.size());
  for (size_t i = 0; i < a.trace.size(); ++i) ASSERT_EQ(a.trace[i], b.trace[i]) << "trace entry " << i;
  ASSERT_EQ(a.contacts.size(), b.contacts.size());
  for (size_t i = 0; i < a.contacts.size(); ++i) {
    EXPECT_EQ(a.contacts[i].point, b.contacts[i].point) << i;
    EXPECT_EQ(a.contacts[i].normal, b.contacts[i].normal) << i;
    EXPECT_EQ(a.contacts[i].separation, b.contacts[i].separation) << i;
  }
  ASSERT_EQ(a.hits.size(), b.hits.size());
  for (size_t i = 0; i < a.hits.size(); ++i) {
    EXPECT_EQ(a.hits[i].point, b.hits[i].point) << "ray " << i;
    EXPECT_EQ(a.hits[i].normal, b.hits[i].normal) << "ray " << i;
  }
}

class MeshShapeSharingTest : public testsupport::PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    Restart();
  }
  // A fresh world and no shared trees. One physics step per frame, so that every
  // run steps the same way whatever came before it.
  void Restart() {
    engine::EngineConfig config;
    config.fixedDt = 0.02;
    Boot(config);
    Install();
    MeshShapeCache::Clear();
  }
  void TearDown() override {
    PhysicsFixture::TearDown();
    MeshShapeCache::Clear();
  }

  MeshCollider* Slide(const std::string& name, const MeshHandle& mesh, const Vec3& position, const Vec3& scale) {
    auto* o = Object(name, position);
    o->SetLayer(Layers::NameToLayer("Ground"));
    o->GetTransform().SetLocalScale(scale);
    o->AddComponent<MeshFilter>()->mesh = mesh;
    return o->AddComponent<MeshCollider>();
  }

  // Drops a ball into the trough that starts at `origin` and casts rays over it.
  Answers Ask(const Vec3& origin, const Vec3& scale) {
    Answers a;
    RigidBody* ball = Ball("Ball", origin + Vec3(0.6f, 12 * scale.y, 1), 0.3f);
    lastBall = &ball->GetObject();
    auto* log = ball->GetObject().AddComponent<testsupport::HitLog>();
    ball->SetVelocity({0.5f, 0, 1});
    for (int step = 0; step < 150; ++step) {
      RunFrames(1);
      a.trace.push_back(ball->Position());
      a.trace.push_back(ball->Velocity());
    }
    for (const auto& c : log->contacts) a.contacts.insert(a.contacts.end(), c.contacts.begin(), c.contacts.end());
    for (float z = 0.5f; z < 30 * scale.z; z += 1.7f)
      for (float x = -2.5f; x <= 2.5f; x += 0.5f) {
        RaycastHit hit;
        if (Physics::Raycast(origin + Vec3(x, 30, z), {0, -1, 0}, 60, Layers::GetMask({"Ground"}), &hit))
          a.hits.push_back(hit);
      }
    EXPECT_GT(a.hits.size(), 50u) << "the rays find the trough";
    EXPECT_FALSE(a.contacts.empty()) << "the ball lands in the trough";
    return a;
  }
  // Removes the slide and the ball, as a level's end does.
  void Clear() {
    scene().Destroy(&scene().FindObjectOfType<MeshCollider>()->GetObject());
    scene().Destroy(lastBall);
    RunFrames(1);
  }
  SceneObject* lastBall = nullptr;
};

TEST_F(MeshShapeSharingTest, ASharedTreeAnswersAsAFreshOne) {
  const MeshHandle mesh = testsupport::Trough(30, 6, 1.5f, 40);
  const struct {
    const char* name;
    Vec3 firstScale, secondScale;
    size_t trees;
  } cases[] = {
      {"same mesh, same scale", Vec3(1), Vec3(1), 1},
      {"same mesh, both stretched", Vec3(1.5f, 1, 2), Vec3(1.5f, 1, 2), 1},
      {"same mesh, another scale", Vec3(1), Vec3(1.5f, 1, 2), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh: the second trough alone.
    Restart();
    Slide("Second", mesh, {0, 0, 0}, c.secondScale);
    const Answers fresh = Ask({0, 0, 0}, c.secondScale);

    // Shared: a first trough far away builds (or shares) the tree before the second is added.
    Restart();
    Slide("First", mesh, {50, 0, 0}, c.firstScale);
    RunFrames(1);
    Slide("Second", mesh, {0, 0, 0}, c.secondScale);
    const Answers shared = Ask({0, 0, 0}, c.secondScale);
    EXPECT_EQ(MeshShapeCache::Count(), c.trees);
    ExpectSame(fresh, shared);
  }
}

// A level replaced by itself (Retry) reuses its slide's tree; one replaced by
// another level must not get a tree of a mesh that is gone, even when the new
// mesh lands at the old one's address (as the allocator may well do).
TEST_F(MeshShapeSharingTest, ATreeOutlivesItsCollidersButNotItsMesh) {
  alignas(MeshData) static unsigned char slot[sizeof(MeshData)];
  auto inSlot = [](const MeshHandle& made) {
    return MeshHandle(new (slot) MeshData(*made), [](const MeshData* m) { m->~MeshData(); });
  };
  auto fresh = [&](const MeshHandle& mesh) {
    Restart();
    Slide("Slide", mesh, {0, 0, 0}, Vec3(1));
    return Ask({0, 0, 0}, Vec3(1));
  };
  const MeshHandle firstMade = testsupport::Trough(30, 6, 1.5f, 40), secondMade = testsupport::Trough(30, 9, 2.0f, 30);
  const Answers firstFresh = fresh(firstMade);
  const Answers secondFresh = fresh(secondMade);

  Restart();
  MeshHandle first = inSlot(firstMade);
  Slide("Slide", first, {0, 0, 0}, Vec3(1));
  Ask({0, 0, 0}, Vec3(1));
  for (int retry = 0; retry < 2; ++retry) {
    Clear();
    EXPECT_EQ(MeshShapeCache::Count(), 1u) << "kept while its mesh lives";
    Slide("Slide", first, {0, 0, 0}, Vec3(1));
    ExpectSame(firstFresh, Ask({0, 0, 0}, Vec3(1)));
  }

  Clear();
  first.reset();  // the last holder: the level's mesh is gone
  const MeshHandle second = inSlot(secondMade);
  Slide("Slide", second, {0, 0, 0}, Vec3(1));
  ExpectSame(secondFresh, Ask({0, 0, 0}, Vec3(1)));
  EXPECT_EQ(MeshShapeCache::Count(), 1u) << "the gone mesh's tree is dropped";
}

}  // namespace

// A level's trees start building ahead in one go, on one worker, before its
// colliders exist: each (mesh, scale) gets one tree, and a collider that joins
// while they build waits for its own and answers as a fresh one would.
TEST_F(MeshShapeSharingTest, TreesBuiltAheadInOneGoAnswerAsFreshOnes) {
  const MeshHandle slide = testsupport::Trough(30, 6, 1.5f, 40), ramp = testsupport::Trough(30, 9, 2.0f, 30);
  const Vec3 stretched(1.5f, 1, 2);
  Slide("Slide", ramp, {0, 0, 0}, stretched);
  const Answers fresh = Ask({0, 0, 0}, stretched);

  Restart();
  MeshShapeCache::BuildAhead({{slide, Vec3(1)}, {ramp, stretched}, {slide, Vec3(1)}});
  EXPECT_EQ(MeshShapeCache::Count(), 2u) << "a mesh listed twice at one scale gets one tree";
  Slide("Slide", ramp, {0, 0, 0}, stretched);
  ExpectSame(fresh, Ask({0, 0, 0}, stretched));
  EXPECT_EQ(MeshShapeCache::Count(), 2u) << "the collider took the tree built ahead";
}

// Trees asked for one by one while the worker builds go on its list: each is
// built once, a collider on any of them answers as on a fresh one, and the
// cache can be cleared while the worker still builds.
TEST_F(MeshShapeSharingTest, TreesAskedForWhileOthersBuildJoinTheWorkersList) {
  const MeshHandle slide = testsupport::Trough(30, 6, 1.5f, 40), ramp = testsupport::Trough(30, 9, 2.0f, 30);
  Slide("Slide", ramp, {0, 0, 0}, Vec3(1));
  const Answers fresh = Ask({0, 0, 0}, Vec3(1));

  Restart();
  for (float scale : {1.0f, 2.0f, 3.0f}) MeshShapeCache::BuildAhead({{slide, Vec3(scale)}});
  MeshShapeCache::BuildAhead({{ramp, Vec3(1)}, {slide, Vec3(2)}});
  EXPECT_EQ(MeshShapeCache::Count(), 4u);
  Slide("Slide", ramp, {0, 0, 0}, Vec3(1));
  ExpectSame(fresh, Ask({0, 0, 0}, Vec3(1)));

  for (float scale : {4.0f, 5.0f, 6.0f}) MeshShapeCache::BuildAhead({{slide, Vec3(scale)}});
  MeshShapeCache::Clear();
  EXPECT_EQ(MeshShapeCache::Count(), 0u);
}
