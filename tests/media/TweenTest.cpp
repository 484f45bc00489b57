/*
 * Runs tweens in a scene for a fixed number of frames and checks the values they write, the
 * callbacks they fire and the handles they leave. A frame stands for 1/60 s, so RunFrames(30)
 * covers a tween of 0.5 s exactly. The time scale is shared state: tests that set it to 0 put it
 * back to 1 before they go on.
 */
#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "engine/loop/Time.h"

using namespace engine;

namespace {

class TweenTest : public testsupport::MediaFixture {
 protected:
  // The reference points into an object held by the scene, so it must not be used once that object
  // is destroyed.
  Transform& MakeObject(Vec3 scale = Vec3(1)) {
    Transform& t = scene().CreateObject("t")->GetTransform();
    t.SetLocalScale(scale);
    return t;
  }
};

TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZeroAndScaledOnesWait) {
  float scaled = 0, real = 0;
  Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 10, 0.5f);
  // SetUpdate(true) puts this tween on real time; the one above stays on scaled time.
  Tweens::To([&] { return real; }, [&](float v) { real = v; }, 10, 0.5f).SetUpdate(true);
  Time::SetTimeScale(0);
  RunFrames(30);  // 0.5 s of real time
  EXPECT_FLOAT_EQ(real, 10);
  EXPECT_FLOAT_EQ(scaled, 0);
  // The scaled tween made no progress while frozen, so it still needs its full 30 frames.
  Time::SetTimeScale(1);
  RunFrames(30);
  EXPECT_FLOAT_EQ(scaled, 10);
}

TEST_F(TweenTest, EasesShapeTheWayButLandOnTheEnd) {
  struct Case {
    Ease ease;
    float atHalf;
  };
  // Progress 0.5 gives 0.5 for Linear, 1 - 0.5 * 0.5 = 0.75 for OutQuad and 0.5 * 0.5 = 0.25 for
  // InQuad.
  for (const Case c : {Case{Ease::Linear, 0.5f}, Case{Ease::OutQuad, 0.75f}, Case{Ease::InQuad, 0.25f}}) {
    float v = 0;
    Tween tw = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 1.0f);
    if (c.ease != Ease::OutQuad) tw.SetEase(c.ease);  // OutQuad is the default
    RunFrames(30);
    EXPECT_NEAR(v, c.atHalf, 1e-4) << static_cast<int>(c.ease);
    RunFrames(30);
    EXPECT_FLOAT_EQ(v, 1);
    EXPECT_FALSE(tw.IsActive());
  }
  float overshoot = 0, peak = 0;
  // The final value is 1 with or without an overshoot, so the setter also records the highest
  // value written.
  Tweens::To([&] { return overshoot; }, [&](float x) { overshoot = x, peak = std::max(peak, x); }, 1, 0.5f)
      .SetEase(Ease::OutBack);
  RunFrames(31);
  EXPECT_GT(peak, 1.0f);
  EXPECT_FLOAT_EQ(overshoot, 1);
}

// The pop-and-shrink pattern: a completion callback starts the next phase,
// which begins advancing on the following frame, so phase times add up exactly.
TEST_F(TweenTest, ChainedScalePhasesKeepTheirTiming) {
  Transform& t = MakeObject(Vec3(2));
  int done = 0;
  Tweens::ScaleTo(t, Vec3(2.2f), 0.5f).OnComplete([&] {
    Tweens::ScaleTo(t, Vec3(0), 1.0f).OnComplete([&] {
      ++done;
      t.GetObject().SetActive(false);
    });
  });
  RunFrames(30);
  EXPECT_FLOAT_EQ(t.LocalScale().x, 2.2f);
  // The second phase lasts 60 frames, so after 59 it must still be short of zero; frame 90 overall
  // ends it.
  RunFrames(59);
  EXPECT_GT(t.LocalScale().x, 0.0f);
  EXPECT_EQ(done, 0);
  RunFrames(1);
  EXPECT_EQ(t.LocalScale(), Vec3(0));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.GetObject().ActiveSelf());
  RunFrames(10);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, KillsStopByTargetWithOrWithoutCompleting) {
  Transform& a = MakeObject();
  Transform& b = MakeObject();
  int aDone = 0, bDone = 0;
  Tweens::ScaleTo(a, Vec3(3), 1).OnComplete([&] { ++aDone; });
  Tweens::MoveXTo(a, 5, 1).OnComplete([&] { ++aDone; });
  Tweens::ScaleTo(b, Vec3(3), 1).OnComplete([&] { ++bDone; });
  RunFrames(6);
  const Vec3 aScale = a.LocalScale();
  // Counts the scale and the move tween of a; the tween of b is not included.
  EXPECT_EQ(Tweens::Kill(&a), 2);
  RunFrames(60);
  EXPECT_EQ(a.LocalScale(), aScale) << "a killed tween writes nothing more";
  EXPECT_EQ(aDone, 0) << "and does not complete";
  EXPECT_EQ(bDone, 1) << "other targets are untouched";

  Tweens::ScaleTo(b, Vec3(7), 1).OnComplete([&] { ++bDone; });
  // With true, the tween jumps to its end value and runs its callback inside the call, as no frame
  // runs before the checks.
  EXPECT_EQ(Tweens::Kill(&b, true), 1);
  EXPECT_EQ(b.LocalScale(), Vec3(7));
  EXPECT_EQ(bDone, 2);

  float x = 0;
  int freeDone = 0;
  // This tween has no target, yet KillAll counts it together with the one on a.
  Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1, 1).OnComplete([&] { ++freeDone; });
  Tweens::ScaleTo(a, Vec3(2), 1);
  EXPECT_EQ(Tweens::KillAll(), 2);
  EXPECT_EQ(Tweens::Count(), 0);
  RunFrames(70);
  EXPECT_EQ(freeDone, 0);
}

TEST_F(TweenTest, TweenOfADestroyedTargetEndsQuietly) {
  Transform& t = MakeObject();
  int done = 0;
  Tween tw = Tweens::ScaleTo(t, Vec3(2), 0.5f).OnComplete([&] { ++done; });
  RunFrames(5);
  // From here on t may refer to a dead object, so only the handle and the counters are read.
  scene().Destroy(&t.GetObject());
  RunFrames(60);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(Tweens::Count(), 0);
  tw.Kill(true);  // a stale handle is harmless
  EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, PunchSwingsOutAndSettlesWhereItStarted) {
  struct Case {
    float elasticity;
    bool dipsBelowStart;
  };
  for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
    Transform& t = MakeObject(Vec3(1));
    float highest = 1, lowest = 1;
    bool done = false;
    Tweens::PunchScale(t, Vec3(0.4f), 0.2f, 10, c.elasticity).SetUpdate(true).OnComplete([&] { done = true; });
    Time::SetTimeScale(0);  // a pause-screen countdown punches while the game is frozen
    // The punch lasts 0.2 s, which is 12 frames. It swings by 0.4 around 1, hence the upper bound
    // of 1.4 below.
    for (int i = 0; i < 12 && !done; ++i) {
      RunFrames(1);
      highest = std::max(highest, t.LocalScale().x);
      lowest = std::min(lowest, t.LocalScale().x);
    }
    Time::SetTimeScale(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(t.LocalScale(), Vec3(1));
    EXPECT_GT(highest, 1.2f);
    EXPECT_LE(highest, 1.4f);
    EXPECT_EQ(lowest < 1.0f - 1e-4f, c.dipsBelowStart) << "elasticity " << c.elasticity;
  }
}

TEST_F(TweenTest, SnappingWritesWholeNumbersAndStartIsReadOnTheFirstUpdate) {
  float v = 0;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 100, 1).SetSnapping().SetEase(Ease::Linear);
  v = 50;  // set after making the tween: this is where it starts
  RunFrames(7);
  EXPECT_EQ(v, std::round(v));
  // Starting from 50, seven frames lead to 50 + 5.83 = 55.83. Snapping may move that by up to 0.5,
  // here to 56.
  EXPECT_NEAR(v, 50 + 50 * 7 / 60.0f, 0.5f);

  Transform& t = MakeObject();
  t.SetLocalPosition({1, 2, 3});
  Tweens::MoveXTo(t, -4, 0.1f);
  // The setter reads x and z afresh on each write. Values saved beforehand would undo what the x
  // tween has written.
  Tweens::To(
      t, [&] { return t.LocalPosition().y; },
      [&](float y) { t.SetLocalPosition({t.LocalPosition().x, y, t.LocalPosition().z}); }, 8, 0.1f);
  RunFrames(6);
  EXPECT_EQ(t.LocalPosition(), Vec3(-4, 8, 3)) << "x and y tweens of one object do not fight";
}

}  // namespace
