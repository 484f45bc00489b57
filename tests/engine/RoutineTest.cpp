/*
 * Checks how coroutines started on a component are stepped, frozen, nested and stopped by the
 * engine's frame loop. Each test starts a body through host, and its first stretch runs inside
 * StartRoutine. The test then drives frames through the fixture and compares what the body
 * appended to log. An entry placed after a wait shows by its absence that the wait has not
 * resumed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct Host : Component {};

class RoutineTest : public testsupport::EngineFixture {
 protected:
  Host* host = nullptr;
  std::vector<std::string> log;
  void SetUp() override {
    EngineFixture::SetUp();
    host = scene().CreateObject("host")->AddComponent<Host>();
  }
  Routine Waits(float s, bool real) {
    log.push_back("begin");
    if (real)
      co_await RealSeconds{s};
    else
      co_await Seconds{s};
    log.push_back("end");
  }
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndWaitsNeverResumeInline) {
  // A coroutine lambda reaches its captures through the closure object, so the closure is a named
  // local that is still there at each resume. A temporary closure would leave the captures
  // dangling after the first wait.
  auto Body = [this]() -> Routine {
    log.push_back("a");
    co_await NextFrame{};
    log.push_back("b");
    co_await Seconds{0};
    log.push_back("c");
  };
  RoutineHandle h = host->StartRoutine(Body());
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(h.Running());
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"})) << "Seconds{0} waits for a later frame";
  RunFrames(1);
  EXPECT_EQ(log.back(), "c");
  EXPECT_FALSE(h.Running());
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledAndPhysicsWaitsOnly) {
  int physicsSteps = 0;
  auto Physics = [&]() -> Routine {
    for (;;) {
      co_await NextPhysicsStep{};
      ++physicsSteps;
    }
  };
  host->StartRoutine(Waits(0.4f, false));
  // Kept apart from log so that the frozen scaled wait can be checked as exactly one "begin".
  std::vector<std::string> realLog;
  auto Real = [&]() -> Routine {
    co_await RealSeconds{0.4f};
    realLog.push_back("real");
  };
  host->StartRoutine(Real());
  host->StartRoutine(Physics());
  Time::SetTimeScale(0);
  RunSeconds(1.0);
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  EXPECT_EQ(realLog, (std::vector<std::string>{"real"}));
  EXPECT_EQ(physicsSteps, 0);
  Time::SetTimeScale(1);
  RunSeconds(0.5);
  EXPECT_EQ(log.back(), "end");
  // 0.5 s at 0.02 s per fixed step gives 25 steps; the tolerance of 1 allows for a step falling
  // just inside or outside the run.
  EXPECT_NEAR(physicsSteps, 25, 1);
}

TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndCallerResumesAfter) {
  auto Outer = [this]() -> Routine {
    log.push_back("outer");
    co_await Waits(0.1f, false);
    log.push_back("outer-after");
  };
  host->StartRoutine(Outer());
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "begin"}));
  RunSeconds(0.2);
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "begin", "end", "outer-after"}));
}

TEST_F(RoutineTest, StopByHandleHideAndDestroy) {
  RoutineHandle a = host->StartRoutine(Waits(0.1f, true));
  host->StopRoutine(a);
  EXPECT_FALSE(a.Running());

  RoutineHandle b = host->StartRoutine(Waits(0.1f, true));
  host->GetObject().SetActive(false);
  EXPECT_FALSE(b.Running());
  EXPECT_FALSE(host->StartRoutine(Waits(0.1f, true)).Running()) << "hidden objects start no routine";
  host->GetObject().SetActive(true);

  RoutineHandle c = host->StartRoutine(Waits(0.1f, true));
  // Destroy comes last because host dangles once a frame has flushed it; from here on only the
  // handle and log are read.
  scene().Destroy(&host->GetObject());
  RunSeconds(0.5);
  EXPECT_FALSE(c.Running());
  EXPECT_EQ(std::count(log.begin(), log.end(), "end"), 0);
}

TEST_F(RoutineTest, RoutineMayHideItsOwnObject) {
  auto SelfHide = [this]() -> Routine {
    co_await NextFrame{};
    // This stops the routine while its own body is still executing, so the coroutine frame has to
    // survive until the next wait.
    host->GetObject().SetActive(false);
    log.push_back("after-hide");  // runs on to the next wait, then never resumes
    co_await NextFrame{};
    log.push_back("never");
  };
  RoutineHandle h = host->StartRoutine(SelfHide());
  RunFrames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"after-hide"}));
  EXPECT_FALSE(h.Running());
}

}  // namespace
