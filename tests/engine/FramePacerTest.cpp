/*
 * Checks frame pacing on a time advanced by hand, so nothing sleeps and the machine's speed does
 * not matter. The table's rows go through FrameStarts, which feeds the pacer each frame's end and
 * collects the start times that ExpectTimes then compares. The second test calls the pacer
 * directly because its period changes between frames. Each answer depends on the calls before it,
 * from Restart on, so their order matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/FramePacer.h"

using engine::FramePacer;

namespace {

// A clock driven by hand: each frame works for its given seconds, then sleeps
// what the pacer asks (plus the sleeper's lateness); returns when frames started.
std::vector<double> FrameStarts(double period, const std::vector<double>& work, double lateWake = 0) {
  FramePacer pacer;
  double now = 0;
  pacer.Restart(now);
  std::vector<double> starts{now};
  for (double w : work) {
    now += w;
    const double wait = pacer.WaitAfterFrame(now, period);
    EXPECT_GE(wait, 0);
    // Lateness is added only after a real sleep; a frame that overran goes straight on.
    if (wait > 0) now += wait + lateWake;
    starts.push_back(now);
  }
  return starts;
}

void ExpectTimes(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "frame " << i;
}

struct Case {
  const char* name;
  double period;
  std::vector<double> work;
  double lateWake;
  std::vector<double> starts;
};

TEST(FramePacer, FramesStartOnePeriodApartAndAnOverrunIsFollowedAtOnce) {
  // After an overrun the schedule restarts from the late start: work of 0.012 gives a start at
  // 0.012, and the next is due at 0.022. A late wake-up does not shift it: woken at 0.011, the
  // next frame is still due at 0.020.
  const Case cases[] = {
      {"on time: a period apart", 0.010, {0.004, 0.009, 0.001}, 0, {0, 0.010, 0.020, 0.030}},
      {"slight overrun starts the next frame at once", 0.010, {0.012, 0.004}, 0, {0, 0.012, 0.022}},
      {"long overrun starts the next frame at once", 0.010, {0.035, 0.004}, 0, {0, 0.035, 0.045}},
      {"no burst of short frames after an overrun", 0.010, {0.025, 0.001, 0.001}, 0, {0, 0.025, 0.035, 0.045}},
      {"a late wake-up keeps the schedule", 0.010, {0.004, 0.004, 0.004}, 0.001, {0, 0.011, 0.021, 0.031}},
      {"no pacing without a period", 0, {0.004, 0.004}, 0, {0, 0.004, 0.008}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectTimes(FrameStarts(c.period, c.work, c.lateWake), c.starts);
  }
}

TEST(FramePacer, AChangedRateTakesEffectOnTheNextFrame) {
  FramePacer pacer;
  pacer.Restart(0);
  EXPECT_NEAR(pacer.WaitAfterFrame(0.002, 0.010), 0.008, 1e-9);  // 100 fps
  EXPECT_NEAR(pacer.WaitAfterFrame(0.012, 0.020), 0.018, 1e-9);  // 50 fps: due at 0.010 + 0.020
  EXPECT_EQ(pacer.WaitAfterFrame(0.031, 0), 0);                  // unpaced
  EXPECT_NEAR(pacer.WaitAfterFrame(0.040, 0.010), 0.010, 1e-9);  // paced again from here
}

}  // namespace
