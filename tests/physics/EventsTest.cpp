#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "PhysicsFixture.h"
#include "engine/resources/Template.h"

using namespace engine;
using testsupport::HitLog;

namespace {

class EventsTest : public testsupport::PhysicsFixture {};

// Runs `onContact` from inside the contact hook.
class Handler : public Component {
 public:
  std::function<void(const Collision&)> onContact;
  std::function<void(Collider&)> onTrigger;
  void OnCollisionEnter(const Collision& c) override {
    if (onContact) onContact(c);
  }
  void OnTriggerEnter(Collider& other) override {
    if (onTrigger) onTrigger(other);
  }
};

TEST_F(EventsTest, ContactEnterFiresOncePerTouchOnBothSides) {
  BoxCollider* floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto* floorLog = floor->GetObject().AddComponent<HitLog>();
  // The ball's collider sits on a child: it belongs to the body, and events reach both objects.
  auto* ballObject = Object("Ball", {1, 2, 0});
  RigidBody* ball = ballObject->AddComponent<RigidBody>();
  auto* shell = Object("Shell", {1, 2, 0}, &ballObject->GetTransform());
  auto* sphere = shell->AddComponent<SphereCollider>();
  sphere->SetRadius(0.25f);
  auto* ballLog = ballObject->AddComponent<HitLog>();
  auto* shellLog = shell->AddComponent<HitLog>();

  RunSteps(150);  // falls, lands, rests
  ASSERT_EQ(floorLog->contacts.size(), 1u);
  ASSERT_EQ(ballLog->contacts.size(), 1u);
  ASSERT_EQ(shellLog->contacts.size(), 1u);
  EXPECT_NEAR(ball->Position().y, 0.25f, 0.02f);

  const auto& onFloor = floorLog->contacts[0];
  EXPECT_EQ(onFloor.other, sphere);
  EXPECT_EQ(onFloor.body, ball);
  EXPECT_EQ(onFloor.transform, &ballObject->GetTransform());
  ASSERT_FALSE(onFloor.contacts.empty());
  for (const ContactPoint& p : onFloor.contacts) {
    EXPECT_NEAR(p.point.x, 1, 0.02f);
    EXPECT_NEAR(p.point.y, 0, 0.08f) << "where it landed, the first step's overlap included";
    EXPECT_NEAR(p.normal.y, -1, 1e-3f) << "from the ball towards the floor";
  }
  const auto& onBall = ballLog->contacts[0];
  EXPECT_EQ(onBall.other, floor);
  EXPECT_EQ(onBall.body, nullptr);
  EXPECT_EQ(onBall.transform, &floor->GetTransform());
  ASSERT_FALSE(onBall.contacts.empty());
  EXPECT_NEAR(onBall.contacts[0].normal.y, 1, 1e-3f);

  // Lifted by code, it falls and touches again: a second event.
  ballObject->GetTransform().SetPosition({1, 1.5f, 0});
  RunSteps(100);
  EXPECT_EQ(floorLog->contacts.size(), 2u);
  EXPECT_EQ(ballLog->contacts.size(), 2u);
}

TEST_F(EventsTest, TriggerEntryFiresOncePerEntryForBothSides) {
  BoxCollider* gate = StaticBox("Gate", {0, 1, 0}, {4, 2, 0.5f});
  gate->SetIsTrigger(true);
  auto* gateLog = gate->GetObject().AddComponent<HitLog>();
  RigidBody* racer = Ball("Racer", {0, 1, -3}, 0.4f);
  racer->SetUseGravity(false);
  auto* racerLog = racer->GetObject().AddComponent<HitLog>();
  auto* racerCollider = racer->GetComponent<SphereCollider>();

  racer->SetVelocity({0, 0, 4});
  RunSteps(100);  // through the gate and out the other side
  EXPECT_GT(racer->Position().z, 3.0f) << "a trigger does not push";
  ASSERT_EQ(gateLog->triggers, std::vector<Collider*>{racerCollider});
  ASSERT_EQ(racerLog->triggers, std::vector<Collider*>{gate});
  EXPECT_TRUE(gateLog->contacts.empty());

  racer->SetVelocity({0, 0, -4});
  RunSteps(100);
  EXPECT_EQ(gateLog->triggers.size(), 2u) << "back through: a second entry";
  EXPECT_EQ(racerLog->triggers.size(), 2u);
}

// A ball reaches a box trigger exactly where it would touch the same box made
// solid: the rounded edges and corners and the contact reach included, on a
// turned box. Each case stands twice, 30 m apart: as a trigger and as a solid box.
TEST_F(EventsTest, BallEntersATurnedTriggerBoxWhereItWouldTouchTheSolidBox) {
  struct Case {
    const char* where;
    Vec3 side;      // from the box's centre, in its own axes: a face, an edge or a corner
    float gap;      // from the ball's surface to the box's rounded surface
    bool touches;
  };
  const Case cases[] = {
      {"face, sunk", {1, 0, 0}, -0.2f, true},      {"face, within reach", {0, 1, 0}, 0.008f, true},
      {"face, beyond reach", {0, 0, -1}, 0.03f, false}, {"edge, within reach", {1, 1, 0}, 0.008f, true},
      {"edge, beyond reach", {0, -1, 1}, 0.03f, false}, {"corner, within reach", {1, 1, 1}, 0.008f, true},
      {"corner, beyond reach", {-1, 1, -1}, 0.03f, false}, {"centre inside", {0, 0, 0}, 0, true},
  };
  const Vec3 size{3.4f, 2, 1.2f};
  const Quat turn = glm::angleAxis(0.6f, glm::normalize(Vec3(0.3f, 1, 0.2f)));
  const float radius = 0.4f, margin = 0.04f;  // the boxes' rounded edges, as the physics shapes them
  std::vector<std::pair<HitLog*, HitLog*>> logs;  // trigger's, solid box's
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Vec3 core = size * 0.5f - Vec3(margin);
    const Vec3 nearest = core * c.side;
    const Vec3 out = glm::length(c.side) > 0 ? glm::normalize(c.side) : Vec3(0);
    const Vec3 local = nearest + out * (margin + radius + c.gap);
    HitLog* pair[2];
    for (int solid = 0; solid < 2; ++solid) {
      const Vec3 at{30.0f * static_cast<float>(i), 0, 30.0f * static_cast<float>(solid)};
      BoxCollider* box = StaticBox(std::string(c.where) + (solid ? " solid" : " trigger"), at, size);
      box->GetTransform().SetRotation(turn);
      box->SetIsTrigger(!solid);
      pair[solid] = box->GetObject().AddComponent<HitLog>();
      Ball("Ball", at + turn * local, radius)->SetUseGravity(false);
    }
    logs.emplace_back(pair[0], pair[1]);
  }
  RunSteps(1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(logs[i].first->triggers.size(), cases[i].touches ? 1u : 0u) << cases[i].where;
    EXPECT_EQ(logs[i].second->contacts.size(), logs[i].first->triggers.size()) << cases[i].where;
  }
}

// A checker volume carried along by code every frame still reports each body once.
class Carrier : public Component {
 public:
  void Update() override {
    Transform& t = GetTransform();
    t.SetPosition(t.Position() + Vec3(0, 0, 0.05f));
  }
};

TEST_F(EventsTest, TriggerMovedByCodeEveryFrameEntersEachBodyOnce) {
  StaticBox("Floor", {0, -0.5f, 0}, {4, 1, 40});
  std::vector<RigidBody*> balls;
  for (int i = 0; i < 3; ++i) balls.push_back(Ball("Ball" + std::to_string(i), {0, 0.5f, 3.0f + 3.0f * static_cast<float>(i)}));
  auto* checker = Object("Checker", {0, 1, 0});
  auto* volume = checker->AddComponent<BoxCollider>();
  volume->SetIsTrigger(true);
  volume->SetSize({3, 2, 1});
  checker->AddComponent<Carrier>();
  auto* log = checker->AddComponent<HitLog>();

  RunSeconds(5);  // 15 m: past all three
  ASSERT_EQ(log->triggers.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(log->triggers[static_cast<size_t>(i)]->GetObject().name, "Ball" + std::to_string(i));
  for (RigidBody* b : balls) EXPECT_EQ(b->GetComponent<HitLog>(), nullptr);
}

TEST_F(EventsTest, DisabledColliderGetsNoEventsNoRayHitsAndItsBodyFalls) {
  BoxCollider* floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto* floorLog = floor->GetObject().AddComponent<HitLog>();
  BoxCollider* trigger = StaticBox("Zone", {0, 3, 0}, {4, 1, 4});
  trigger->SetIsTrigger(true);
  auto* zoneLog = trigger->GetObject().AddComponent<HitLog>();
  RigidBody* ball = Ball("Ball", {0, 5, 0});
  auto* sphere = ball->GetComponent<SphereCollider>();
  sphere->SetEnabled(false);

  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, LayerMask::Everything(), &hit) && hit.collider == sphere);
  RunSteps(120);
  EXPECT_LT(ball->Position().y, -5.0f) << "falls through the floor";
  EXPECT_TRUE(floorLog->contacts.empty());
  EXPECT_TRUE(zoneLog->triggers.empty());

  floor->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20)) << "triggers and disabled colliders are never hit";
  floor->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, LayerMask::Everything(), &hit));
  EXPECT_EQ(hit.collider, floor);
  EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
}

TEST_F(EventsTest, HandlersMayDestroyDisableAndRelockDuringEvents) {
  StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
  RigidBody* doomed = Ball("Doomed", {0, 1, 0});
  RigidBody* other = Ball("Other", {3, 1, 0});
  RigidBody* relocked = Ball("Relocked", {-3, 1, 0});
  RigidBody* witness = Ball("Witness", {6, 2, 0});
  auto* witnessLog = witness->GetObject().AddComponent<HitLog>();

  int calls = 0;
  auto* floorHandler = scene().FindObjectOfType<BoxCollider>()->GetObject().AddComponent<Handler>();
  floorHandler->onContact = [&](const Collision& c) {
    ++calls;
    if (c.rigidbody == doomed) scene().Destroy(&doomed->GetObject());
    if (c.rigidbody == other) other->GetComponent<SphereCollider>()->SetEnabled(false);
    if (c.rigidbody == relocked) relocked->SetConstraints(kFreezeAll);
  };
  auto* doomedLog = doomed->GetObject().AddComponent<HitLog>();
  Ref<HitLog> doomedRef(doomedLog);
  auto* otherLog = other->GetObject().AddComponent<HitLog>();

  RunSteps(100);
  EXPECT_EQ(calls, 4);
  EXPECT_FALSE(doomedRef) << "destroyed";
  EXPECT_TRUE(otherLog->contacts.empty()) << "disabled before its side was told";
  EXPECT_LT(other->Position().y, -3.0f) << "and fell through";
  EXPECT_NEAR(relocked->Position().y, 0.5f, 0.05f);
  EXPECT_EQ(witnessLog->contacts.size(), 1u) << "the world carries on";
}

TEST_F(EventsTest, TransformsMovedByCodeReachTheWorld) {
  BoxCollider* shelf = StaticBox("Shelf", {10, 0, 0}, {2, 0.2f, 2});
  RigidBody* ball = Ball("Ball", {0, 3, 0});
  RunSteps(1);
  shelf->GetTransform().SetPosition({0, 0, 0});  // slid under the ball
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, LayerMask::Everything(), &hit));
  EXPECT_EQ(hit.collider, ball->GetComponent<SphereCollider>());
  RunSteps(100);
  EXPECT_NEAR(ball->Position().y, 0.6f, 0.03f) << "rests on the moved shelf";

  // A static box reparented under a body moves with it.
  auto* carrier = Object("Carrier", {5, 5, 0});
  RigidBody* body = carrier->AddComponent<RigidBody>();
  body->SetUseGravity(false);
  auto* cargo = StaticBox("Cargo", {5, 5, 2}, {1, 1, 1});
  cargo->GetTransform().SetParent(&carrier->GetTransform());
  body->SetVelocity({0, 0, 1});
  RunSteps(50);
  EXPECT_EQ(cargo->AttachedRigidBody(), body);
  ASSERT_TRUE(Physics::Raycast({5, 10, 3}, {0, -1, 0}, 20, LayerMask::Everything(), &hit));
  EXPECT_EQ(hit.collider, cargo);
  EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
  EXPECT_NEAR(cargo->GetTransform().Position().z, 3.0f, 0.05f);
}

// The same ray cast again answers for the world as it is now: after each step
// of a ball falling through it, and at once when the ball's collider goes.
TEST_F(EventsTest, ARayCastAgainSeesEveryStepAndEveryChange) {
  RigidBody* ball = Ball("Ball", {0, 4, 0}, 0.5f);
  auto* sphere = ball->GetComponent<SphereCollider>();
  int stepsHit = 0;
  for (int step = 0; step < 60; ++step) {
    RunSteps(1);
    const float dy = ball->Position().y - 2;
    if (std::abs(std::abs(dy) - 0.5f) < 0.02f) continue;  // grazing: either answer is fair
    for (int again = 0; again < 2; ++again) {
      RaycastHit hit;
      const bool touched = Physics::Raycast({-5, 2, 0}, {1, 0, 0}, 10, LayerMask::Everything(), &hit);
      ASSERT_EQ(touched, std::abs(dy) < 0.5f) << "step " << step << ", cast " << again;
      if (!touched) continue;
      EXPECT_EQ(hit.collider, sphere);
      EXPECT_NEAR(hit.distance, 5 - std::sqrt(0.25f - dy * dy), 0.02f) << "step " << step;
      stepsHit += again;
    }
  }
  EXPECT_GT(stepsHit, 0) << "the ball crossed the ray";

  ball->GetTransform().SetPosition({0, 2, 0});
  RunSteps(1);
  ASSERT_TRUE(Physics::Raycast({-5, 2, 0}, {1, 0, 0}, 10));
  sphere->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({-5, 2, 0}, {1, 0, 0}, 10)) << "gone within the frame";
}

// A cast that asks only whether it hits answers as the one that asks what it
// hits, whatever the layers, the reach and what stands in the way: a trough
// mesh, a turned box, a trigger, a resting body.
TEST_F(EventsTest, AYesOrNoRayAgreesWithTheNearestHit) {
  auto* slide = Object("Slide", {0, 0, 0});
  slide->SetLayer(Layers::NameToLayer("Ground"));
  slide->AddComponent<MeshFilter>()->mesh = testsupport::Trough(20, 2, 2, 20);
  slide->AddComponent<MeshCollider>();
  // Above the trough, where the higher rays meet them and nothing else.
  StaticBox("Crate", {3, 4.5f, 4}, {1, 1, 1})->GetTransform().SetRotation(glm::angleAxis(0.7f, Vec3(0, 1, 0)));
  StaticBox("Gate", {0, 4.5f, 10}, {4, 2, 0.5f})->SetIsTrigger(true);
  Ball("Ball", {-3, 4.5f, 6}, 0.5f)->SetUseGravity(false);
  RunSteps(1);
  const LayerMask masks[] = {LayerMask::Everything(), Layers::GetMask({"Ground"}), Layers::GetMask({"Racer"})};
  const Vec3 along = glm::normalize(Vec3(0.3f, -1, 0.2f));
  int hits = 0, misses = 0;
  for (const LayerMask mask : masks)
    for (const float height : {2.5f, 6.0f})
      for (float x = -4; x <= 4; x += 0.5f)
        for (float z = -1; z <= 21; z += 0.5f)
          for (const float reach : {0.8f, 3.0f}) {
            const Vec3 from{x, height, z};
            const bool any = Physics::Raycast(from, along, reach, mask);  // first: the nearest would answer it too
            RaycastHit hit;
            const bool nearest = Physics::Raycast(from, along, reach, mask, &hit);
            ASSERT_EQ(any, nearest)
                << "from " << from.x << ", " << from.y << ", " << from.z << " reaching " << reach << ", mask "
                << mask.value;
            (nearest ? hits : misses)++;
          }
  EXPECT_GT(hits, 100);
  EXPECT_GT(misses, 100);
}

// A yes-or-no ray meets a mesh in the mesh's own frame: a moved, turned and
// scaled trough answers as the nearest hit does, rays along it and across it.
TEST_F(EventsTest, AYesOrNoRayAgreesWithTheNearestHitOnAMovedTurnedMesh) {
  auto* slide = Object("Slide", {1.5f, -1, 2});
  slide->SetLayer(Layers::NameToLayer("Ground"));
  slide->GetTransform().SetRotation(glm::angleAxis(0.4f, glm::normalize(Vec3(0.2f, 1, 0.1f))));
  slide->GetTransform().SetLocalScale({1.3f, 0.8f, 1.1f});
  slide->AddComponent<MeshFilter>()->mesh = testsupport::Trough(20, 2, 2, 20);
  slide->AddComponent<MeshCollider>();
  RunSteps(1);
  int hits = 0, misses = 0;
  for (const Vec3 along : {Vec3(0, -1, 0), glm::normalize(Vec3(-0.6f, -1, 0.4f)), Vec3(1, 0, 0)})
    for (float x = -6; x <= 8; x += 0.5f)
      for (float y : {-0.5f, 0.5f, 2.0f})
        for (float z = -4; z <= 26; z += 0.75f) {
          const Vec3 from{x, y, z};
          const bool any = Physics::Raycast(from, along, 2.0f, LayerMask::Everything());
          RaycastHit hit;
          const bool nearest = Physics::Raycast(from, along, 2.0f, LayerMask::Everything(), &hit);
          ASSERT_EQ(any, nearest) << "from " << from.x << ", " << from.y << ", " << from.z << " along " << along.x
                                  << ", " << along.y << ", " << along.z;
          (nearest ? hits : misses)++;
        }
  EXPECT_GT(hits, 100);
  EXPECT_GT(misses, 100);
}

// A body riding on another is carried by the step of the one below: its
// trigger must follow, though neither it nor its body moved by itself.
TEST_F(EventsTest, ATriggerRidingOnABodyCarriedByAnotherFollowsIt) {
  auto* post = StaticBox("Post", {0, 3, 4}, {1, 1, 1});
  auto* postLog = post->GetObject().AddComponent<HitLog>();
  RigidBody* carrier = Ball("Carrier", {0, 0, 0});
  carrier->SetUseGravity(false);
  auto* rider = Object("Rider", {0, 3, 0}, &carrier->GetTransform());
  rider->AddComponent<RigidBody>()->SetIsKinematic(true);
  auto* seat = rider->AddComponent<BoxCollider>();
  seat->SetIsTrigger(true);
  carrier->SetVelocity({0, 0, 2});
  RunSteps(150);  // 6 m: the seat passes through the post, the carrier under it
  ASSERT_GT(carrier->Position().z, 5.0f);
  EXPECT_EQ(postLog->triggers, std::vector<Collider*>{seat});
}

// A ball at rest on a floor, then one change made by code long after both were
// placed: each way of changing a collider or a body must reach the world.
TEST_F(EventsTest, ChangesMadeLateReachTheWorld) {
  struct Case {
    const char* what;
    std::function<void(BoxCollider& floor, RigidBody& ball)> change;
    float restsAt;  // the ball's height a second later; kFalls when nothing holds it
  };
  constexpr float kFalls = -100;
  constexpr int kApart = 9;  // a layer the ball's layer does not meet
  const Case cases[] = {
      {"floor becomes a trigger", [](BoxCollider& f, RigidBody&) { f.SetIsTrigger(true); }, kFalls},
      {"floor moves to a layer the ball ignores", [](BoxCollider& f, RigidBody&) { f.GetObject().SetLayer(kApart); }, kFalls},
      {"floor's centre drops", [](BoxCollider& f, RigidBody&) { f.SetCenter({0, -2, 0}); }, -1.4f},
      {"floor narrows from under the ball", [](BoxCollider& f, RigidBody&) { f.SetSize({1, 0.2f, 4}); }, kFalls},
      {"floor's parent drops", [](BoxCollider& f, RigidBody&) { f.GetTransform().Parent()->SetPosition({0, -2, 0}); }, -1.4f},
      {"ball turns kinematic", [](BoxCollider& f, RigidBody& b) { b.SetIsKinematic(true), f.SetIsTrigger(true); }, 0.6f},
      {"ball loses its gravity", [](BoxCollider& f, RigidBody& b) { b.SetUseGravity(false), f.SetIsTrigger(true); }, 0.6f},
  };
  for (const Case& c : cases) {
    Reboot();
    world->SetLayerCollision(0, kApart, false);
    auto* base = Object("Base", {0, 0, 0});
    auto* floor = Object("Floor", {0, 0, 0}, &base->GetTransform())->AddComponent<BoxCollider>();
    floor->SetSize({4, 0.2f, 4});
    RigidBody* ball = Ball("Ball", {1.5f, 2, 0});
    RunSteps(100);
    ASSERT_NEAR(ball->Position().y, 0.6f, 0.03f) << c.what;
    c.change(*floor, *ball);
    RunSteps(50);
    if (c.restsAt == kFalls)
      EXPECT_LT(ball->Position().y, -3.0f) << c.what;
    else
      EXPECT_NEAR(ball->Position().y, c.restsAt, 0.05f) << c.what;
  }
}

// Templates by the registered names; the settings' collision matrix keeps checkers off the ground.
TEST_F(EventsTest, TemplatesAndTheLayerMatrixFromSettings) {
  const char* text = R"({
    "name": "Stage",
    "children": [
      { "name": "Ground", "layer": "Ground", "transform": { "position": [0, -0.5, 0] },
        "components": [ { "type": "BoxCollider", "size": [10, 1, 10], "friction": 1 } ] },
      { "name": "Checker", "layer": "Checker", "transform": { "position": [0, 1, 0] },
        "components": [ { "type": "BoxCollider", "size": [10, 1, 10], "isTrigger": true } ] },
      { "name": "Crate", "layer": "Checker", "transform": { "position": [3, 3, 0] },
        "components": [ { "type": "BoxCollider", "center": [0, 0.5, 0] },
                        { "type": "RigidBody", "mass": 2, "drag": 0.1 } ] },
      { "name": "Racer", "layer": "Racer", "transform": { "position": [0, 3, 0] },
        "components": [ { "type": "CapsuleCollider", "radius": 0.3, "height": 1.2, "direction": 1 },
                        { "type": "RigidBody", "constraints": 112, "continuous": true } ] }
    ] })";
  std::string error;
  auto stage = Template::Parse(text, "Stage.json", error);
  ASSERT_TRUE(stage) << error;
  stage->Instantiate(scene());
  auto* checker = scene().FindObjectsOfType<BoxCollider>()[1];
  auto* log = checker->GetObject().AddComponent<HitLog>();

  RunSteps(150);
  auto find = [&](const char* name) {
    for (RigidBody* b : scene().FindObjectsOfType<RigidBody>())
      if (b->GetObject().name == name) return b;
    return static_cast<RigidBody*>(nullptr);
  };
  EXPECT_NEAR(find("Racer")->Position().y, 0.6f, 0.03f) << "a racer stands on the ground";
  EXPECT_LT(find("Crate")->Position().y, -5.0f) << "the ground ignores the checker layer";
  ASSERT_EQ(log->triggers.size(), 1u) << "and checkers see only racers";
  EXPECT_EQ(log->triggers[0]->GetObject().name, "Racer");
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::NameToLayer("Checker"), Layers::NameToLayer("Ground")));
}

}  // namespace
