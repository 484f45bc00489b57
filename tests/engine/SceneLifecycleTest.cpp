/*
 * Checks when the scene calls component hooks, how destruction and Ref behave, what lookups
 * return, and how transforms combine. Recorder components append "label.Hook" to the shared
 * g_calls, and the tests clear that trace, cause one change or run some frames, and compare the
 * whole sequence. The exact comparison makes an extra call fail as surely as a missing one. The
 * transform tests compare computed positions, angles and scales instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Global because hooks have no other way to reach the test body. It outlives a single test, so
// SetUp has to empty it.
std::vector<std::string> g_calls;

class Recorder : public Component {
 public:
  // Awake and OnEnable run inside AddComponent on a shown object, before a caller can set the
  // label, so those two calls are recorded under this default.
  std::string label = "r";
  void Awake() override { g_calls.push_back(label + ".Awake"); }
  void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
  void Start() override { g_calls.push_back(label + ".Start"); }
  void FixedUpdate() override { g_calls.push_back(label + ".FixedUpdate"); }
  void Update() override { g_calls.push_back(label + ".Update"); }
  void LateUpdate() override { g_calls.push_back(label + ".LateUpdate"); }
  void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};

class LifecycleTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    g_calls.clear();
  }
  // Empties the whole trace, not just this object's calls, so make all the objects before the
  // action whose calls are to be checked.
  Recorder* Make(const std::string& label, Transform* parent = nullptr) {
    auto* o = scene().CreateObject(label, parent);
    auto* r = o->AddComponent<Recorder>();
    r->label = label;
    g_calls.clear();  // Awake/OnEnable of the set-up are checked separately
    return r;
  }
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
  auto* o = scene().CreateObject("a");
  auto* r = o->AddComponent<Recorder>();
  r->label = "a";  // Awake already ran with the default label
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  g_calls.clear();

  // 1/60 s frames: the second frame crosses the first 0.02 s fixed step.
  RunFrames(2);
  // One frame adds up to 0.0167 s, short of a step; two add up to 0.0333 s, which holds one. Start
  // runs once, ahead of the first Update, and a due FixedUpdate runs before Update in its frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.FixedUpdate",
                                               "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, HiddenObjectsGetNoHooksAndDeferAwake) {
  auto* parent = scene().CreateObject("parent");
  parent->SetActive(false);
  auto* child = scene().CreateObject("child", &parent->GetTransform());
  auto* r = child->AddComponent<Recorder>();
  RunFrames(3);
  EXPECT_TRUE(g_calls.empty());

  // The deferred Awake and OnEnable run inside this call, with no frame needed. Start is still
  // pending, which lets the disabling below show that it is held back too.
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  g_calls.clear();
  r->SetEnabled(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable"}));
  g_calls.clear();
  RunFrames(3);
  EXPECT_TRUE(g_calls.empty()) << "a disabled component is neither started nor updated";
}

TEST_F(LifecycleTest, DestroyIsDeferredAndRefsGoFalse) {
  auto* a = Make("a");
  auto* child = Make("child", &a->GetTransform());
  Ref<SceneObject> ref(&a->GetObject());
  Ref<Recorder> childRef(child);

  scene().Destroy(&a->GetObject());
  EXPECT_TRUE(ref) << "still alive until the flush";
  EXPECT_TRUE(g_calls.empty());
  RunFrames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(ref.Get(), nullptr);
  // The parent's hooks come before the child's, and each object gets OnDisable directly before
  // OnDestroy. No Start or Update appears, so the frame that flushes the objects does not run them
  // first.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy", "child.OnDisable", "child.OnDestroy"}));
  EXPECT_EQ(scene().FindObjectOfType<Recorder>(), nullptr);
}

// The slot (and often the memory) of a destroyed object goes to the next one made;
// a Ref to the old object must not see the new tenant.
TEST_F(LifecycleTest, RefsToTheDeadStayFalseWhenTheirSlotIsReused) {
  Recorder* old = Make("old");
  const Ref<Recorder> oldRef(old);
  const Ref<Component> asComponent(oldRef);
  scene().Destroy(&old->GetObject());
  RunFrames(1);

  // Several new objects make it likely that one takes the freed slot, in whatever order slots are
  // handed out. All are kept alive so that each can be compared with the dead Ref.
  std::vector<Ref<Recorder>> fresh;
  for (int i = 0; i < 4; ++i) fresh.emplace_back(Make("new" + std::to_string(i)));
  EXPECT_FALSE(oldRef);
  EXPECT_FALSE(asComponent);
  EXPECT_EQ(oldRef.Get(), nullptr);
  for (const auto& r : fresh) {
    ASSERT_TRUE(r);
    EXPECT_FALSE(r == oldRef);
    EXPECT_EQ(Ref<Component>(r).Get(), r.Get()) << "a converted Ref keeps the live target";
  }
  EXPECT_TRUE(oldRef == Ref<Recorder>()) << "gone means none";
}

TEST_F(LifecycleTest, DestroyFromUpdateStopsLaterHooksThatFrame) {
  struct Killer : Component {
    Ref<SceneObject> victim;
    void Update() override {
      // The Ref turns false after the flush, so later frames do not ask for a second Destroy.
      if (victim) Scene::Active().Destroy(victim.Get());
    }
  };
  auto* victim = Make("victim");
  auto* killer = scene().CreateObject("killer")->AddComponent<Killer>();
  killer->victim = &victim->GetObject();
  RunFrames(1);  // victim updates before the killer (creation order), then dies at the flush
  // Drops the victim's one legitimate Update, so the count covers only the two frames after its
  // death.
  g_calls.clear();
  RunFrames(2);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "victim.Update"), 0);
}

TEST_F(LifecycleTest, LookupsFindShownComponents) {
  auto* root = scene().CreateObject("root");
  auto* mid = scene().CreateObject("mid", &root->GetTransform());
  auto* leaf = scene().CreateObject("leaf", &mid->GetTransform());
  auto* r1 = mid->AddComponent<Recorder>();
  auto* r2 = leaf->AddComponent<Recorder>();

  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r1);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 2u);
  // The upward search begins at the object itself: leaf yields its own r2, not r1 on its parent.
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), r2);
  EXPECT_EQ(scene().FindObjectsOfType<Recorder>().size(), 2u);
  mid->SetActive(false);
  EXPECT_EQ(scene().FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r1);
}

TEST(TransformTest, EulerConventions) {
  // +x tilts forward down, +y turns it right; (35, -8, 0) looks 35 deg down, 8 deg left.
  const Vec3 f = EulerToQuat({35, -8, 0}) * Vec3(0, 0, 1);
  EXPECT_NEAR(f.y, -std::sin(35 * kDegToRad), 1e-5);
  EXPECT_LT(f.x, 0);
  // Pitch is applied before yaw, so it shortens x and z alike and their ratio still gives the yaw:
  // x is -0.114 and z is 0.811, which is -8 degrees.
  EXPECT_NEAR(std::atan2(f.x, f.z) * kRadToDeg, -8, 1e-3);
  // Angles come back in the 0 to 360 range, so a yaw of 352 is not returned as -8.
  const Vec3 e = QuatToEuler(EulerToQuat({35, 352, 10}));
  EXPECT_NEAR(e.x, 35, 1e-3);
  EXPECT_NEAR(e.y, 352, 1e-3);
  EXPECT_NEAR(e.z, 10, 1e-3);
}

TEST_F(LifecycleTest, TransformHierarchyAndLookAt) {
  auto* parent = scene().CreateObject("p");
  auto* child = scene().CreateObject("c", &parent->GetTransform());
  parent->GetTransform().SetPosition({1, 2, 3});
  parent->GetTransform().SetEulerAngles({0, 90, 0});
  child->GetTransform().SetLocalPosition({0, 0, 1});
  // A yaw of 90 turns the child's local +z into world +x, so (1, 2, 3) plus (1, 0, 0) gives (2, 2,
  // 3).
  const Vec3 p = child->GetTransform().Position();
  EXPECT_NEAR(p.x, 2, 1e-5);
  EXPECT_NEAR(p.z, 3, 1e-5);

  child->GetTransform().SetParent(nullptr, true);
  EXPECT_NEAR(child->GetTransform().Position().x, 2, 1e-5);
  child->GetTransform().SetPosition({0, 0, 0});
  // From the origin the target is also the direction: normalized it is (0, -0.707, 0.707), a 45
  // degree downward pitch with the up vector still pointing upward.
  child->GetTransform().LookAt({0, -1, 1});
  const Vec3 f = child->GetTransform().Forward();
  EXPECT_NEAR(f.y, -std::sqrt(0.5f), 1e-5);
  EXPECT_NEAR(child->GetTransform().EulerAngles().x, 45, 1e-3);
  EXPECT_GT(child->GetTransform().Up().y, 0);
}

// A world scale read once is kept until something above changes it: a
// grandparent's new scale, a move under another parent, a child's own scale.
TEST_F(LifecycleTest, TheWorldScaleFollowsEveryScaleAbove) {
  auto* root = scene().CreateObject("root");
  auto* mid = scene().CreateObject("mid", &root->GetTransform());
  auto* leaf = scene().CreateObject("leaf", &mid->GetTransform());
  auto* other = scene().CreateObject("other");
  mid->GetTransform().SetLocalScale({2, 2, 2});
  leaf->GetTransform().SetLocalScale({1, 3, 1});
  // Scales multiply per axis: (2, 2, 2) by (1, 3, 1). Reading after each change matters, because
  // only a value already read can be stale at the next check.
  EXPECT_EQ(leaf->GetTransform().LossyScale(), Vec3(2, 6, 2));
  root->GetTransform().SetLocalScale({0.5f, 1, 4});
  EXPECT_EQ(leaf->GetTransform().LossyScale(), Vec3(1, 6, 8));
  other->GetTransform().SetLocalScale({5, 5, 5});
  // Passing false keeps the local scale (1, 3, 1), so the new parent's 5 gives (5, 15, 5).
  leaf->GetTransform().SetParent(&other->GetTransform(), false);
  EXPECT_EQ(leaf->GetTransform().LossyScale(), Vec3(5, 15, 5));
  leaf->GetTransform().SetLocalScale({1, 1, 1});
  EXPECT_EQ(leaf->GetTransform().LossyScale(), Vec3(5, 5, 5));
}

}  // namespace

// The scene stops calling hooks a type does not have; those it has keep their
// creation order, inherited ones included, across hiding and showing.
TEST_F(LifecycleTest, HookListsKeepOrderAndInheritedHooks) {
  struct Plain : Component {};
  struct Derived : Recorder {};
  Make("a");
  scene().CreateObject("plain")->AddComponent<Plain>();
  auto* b = scene().CreateObject("b")->AddComponent<Derived>();
  b->label = "b";
  scene().CreateObject("plain2")->AddComponent<Plain>();
  Make("c");
  // Gets the Start calls out of the way and brings the clock to 0.0333 s. The next two frames
  // reach 0.05 and 0.0667 s, passing the steps at 0.04 and 0.06, so each has exactly one
  // FixedUpdate.
  RunFrames(2);
  // Showing b again must put it back between a and c; simply appending it to the hook lists would
  // make it run last.
  b->GetObject().SetActive(false);
  b->GetObject().SetActive(true);
  g_calls.clear();
  RunFrames(2);  // each of these frames crosses a fixed step
  const std::vector<std::string> frame = {"a.FixedUpdate", "b.FixedUpdate", "c.FixedUpdate", "a.Update", "b.Update",
                                          "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"};
  std::vector<std::string> expected = frame;
  expected.insert(expected.end(), frame.begin(), frame.end());
  EXPECT_EQ(g_calls, expected);
}
