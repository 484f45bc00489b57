/*
 * Runs the shrink and growth tweens on bare scene objects and samples them at chosen times. Both
 * pass through 1.1 times the normal size: a shrink swells first, then drops to zero and hides the
 * object, while a growth starts from zero, overshoots and settles. The tests read the x scale, the
 * active flag and the number of callbacks.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "services/Anim/AnimationObjectManager.h"

using namespace engine;
using Anim::AnimationObjectManager;

namespace {

class ScaleTweensTest : public testsupport::GameFixture {
 protected:
  SceneObject* Make(Vec3 scale, Transform* parent = nullptr) {
    auto* o = scene().CreateObject("o", parent);
    o->GetTransform().SetLocalScale(scale);
    return o;
  }
  static float X(SceneObject* o) { return o->GetTransform().LocalScale().x; }
};

TEST_F(ScaleTweensTest, ShrinkedPopsShrinksThenHides) {
  // With a duration of 1 the swell peaks after 0.5 s at 2 x 1.1 = 2.2. The shrink is over by 1.55
  // s.
  SceneObject* o = Make(Vec3(2));
  int calls = 0;
  AnimationObjectManager::Shrinked(o->GetTransform(), 1, false, [&] { ++calls; });
  RunSeconds(0.5);
  EXPECT_NEAR(X(o), 2.2f, 0.05f);
  RunSeconds(1.05);
  EXPECT_FLOAT_EQ(X(o), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(o->ActiveSelf());

  // The count stays at 1 from the first object: an object of zero size gets no callback and is not
  // hidden.
  SceneObject* zero = Make(Vec3(0));
  AnimationObjectManager::Shrinked(zero->GetTransform(), 1, false, [&] { ++calls; });
  RunSeconds(2);
  EXPECT_EQ(calls, 1) << "nothing happens to an object already at zero";
  EXPECT_TRUE(zero->ActiveSelf());
}

TEST_F(ScaleTweensTest, ShrinkedOnParentAnimatesShownChildrenWithOneCallback) {
  SceneObject* parent = Make(Vec3(1));
  std::vector<SceneObject*> kids;
  for (int i = 0; i < 3; ++i) kids.push_back(Make(Vec3(1), &parent->GetTransform()));
  SceneObject* grandchild = Make(Vec3(1), &kids[0]->GetTransform());
  int calls = 0;
  // With the flag set the three children shrink in place of one object, yet the callback runs
  // once, not three times, and the parent is hidden too.
  AnimationObjectManager::Shrinked(parent->GetTransform(), 0.4f, true, [&] { ++calls; });
  RunSeconds(0.7);
  EXPECT_EQ(calls, 1);
  for (auto* k : kids) EXPECT_FALSE(k->ActiveSelf());
  EXPECT_FALSE(parent->ActiveSelf());
  EXPECT_FLOAT_EQ(X(grandchild), 1) << "only direct children are animated";
}

TEST_F(ScaleTweensTest, GrowthShowsAndSettlesAtTheTargetSize) {
  SceneObject* o = Make(Vec3(1));
  o->SetActive(false);
  int calls = 0;
  // Growth shows the object and sets it to zero inside the call, so both can be checked before a
  // frame has run.
  AnimationObjectManager::Growth(o->GetTransform(), Vec3(1), 0.4f, false, [&] { ++calls; });
  EXPECT_TRUE(o->ActiveSelf());
  EXPECT_FLOAT_EQ(X(o), 0);
  RunSeconds(0.4);
  EXPECT_NEAR(X(o), 1.1f, 0.02f);
  RunSeconds(0.45);
  EXPECT_FLOAT_EQ(X(o), 1);
  EXPECT_EQ(calls, 1);

  // A target of zero still shows the object but brings no callback, so the count stays at 1.
  SceneObject* zero = Make(Vec3(0));
  zero->SetActive(false);
  AnimationObjectManager::Growth(zero->GetTransform(), Vec3(0), 0.4f, false, [&] { ++calls; });
  RunSeconds(1);
  EXPECT_TRUE(zero->ActiveSelf());
  EXPECT_EQ(calls, 1);
}

TEST_F(ScaleTweensTest, ASecondShrinkLosesTheFirstCallback) {
  SceneObject* o = Make(Vec3(1));
  int first = 0, second = 0;
  AnimationObjectManager::Shrinked(o->GetTransform(), 1, false, [&] { ++first; });
  // Half a second of swelling and half a second of shrinking have passed, so the scale lies
  // between 0 and the 1.1 peak.
  RunSeconds(1.0);  // in the shrinking phase
  const float partly = X(o);
  EXPECT_GT(partly, 0);
  EXPECT_LT(partly, 1.1f);
  AnimationObjectManager::Shrinked(o->GetTransform(), 1, false, [&] { ++second; });
  RunSeconds(0.5);
  EXPECT_NEAR(X(o), partly * 1.1f, 0.05f) << "the partly shrunk scale is the new normal size";
  // 1.6 s after the second call its shrink is over. The first callback has still not run, because
  // the second call took over the object.
  RunSeconds(1.1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

}  // namespace
