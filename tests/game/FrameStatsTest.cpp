/*
 * Feeds hand-picked frame times, in seconds, to SummarizeFrames and checks the percentiles, worst
 * frame and slow-frame counts that come back. The same summary is then passed through
 * FrameStatsJson and parsed again, which pins the key names and the change from seconds to
 * milliseconds. The last test covers the check of the output path.
 */
#include "app/FrameStats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Json.h"

namespace {

// 100 frames: 1..100 ms, shuffled by a stride so that order cannot matter.
std::vector<double> OneToHundredMs() {
  std::vector<double> f;
  // 37 and 100 share no factor, so i * 37 % 100 takes each value from 0 to 99 once: the list
  // starts 1, 38, 75, 12 ms.
  for (int i = 0; i < 100; ++i) f.push_back(((i * 37) % 100 + 1) / 1000.0);
  return f;
}

TEST(FrameStatsTest, PercentilesAreNearestRankOfTheFrames) {
  const FrameStatsSummary s = SummarizeFrames(OneToHundredMs(), {});
  EXPECT_EQ(s.frames, 100u);
  EXPECT_DOUBLE_EQ(s.p50, 0.050);
  EXPECT_DOUBLE_EQ(s.p95, 0.095);
  EXPECT_DOUBLE_EQ(s.p99, 0.099);
  EXPECT_DOUBLE_EQ(s.worst, 0.100);
}

TEST(FrameStatsTest, SlowFramesAreCountedStrictlyAboveEachLimit) {
  struct Case {
    std::vector<double> frames;
    size_t over16, over700;
  } cases[] = {
      {{0.0167, 0.0166, 0.7}, 1, 0},   // at a limit is not over it
      {{0.0168, 0.701, 2.5}, 3, 2},
      {{0.001, 0.002}, 0, 0},
  };
  for (const Case& c : cases) {
    const FrameStatsSummary s = SummarizeFrames(c.frames, {});
    EXPECT_EQ(s.over16, c.over16);
    EXPECT_EQ(s.over700, c.over700);
  }
}

TEST(FrameStatsTest, OneFrameAndNoFrames) {
  const FrameStatsSummary one = SummarizeFrames({0.02}, {});
  EXPECT_DOUBLE_EQ(one.p50, 0.02);
  EXPECT_DOUBLE_EQ(one.p99, 0.02);
  EXPECT_DOUBLE_EQ(one.worst, 0.02);
  const FrameStatsSummary none = SummarizeFrames({}, {});
  EXPECT_EQ(none.frames, 0u);
  EXPECT_EQ(none.worst, 0);
  EXPECT_EQ(none.meanInterval, 0);
}

TEST(FrameStatsTest, JsonCarriesMillisecondsAndCounts) {
  // The mean interval comes from the second list, not from the frames: 16.6 and 16.8 ms average to
  // 16.7.
  const engine::Json j = engine::Json::parse(FrameStatsJson(SummarizeFrames({0.004, 0.02, 0.9}, {0.0166, 0.0168})));
  EXPECT_EQ(j["frames"], 3);
  EXPECT_DOUBLE_EQ(j["p50_ms"].get<double>(), 20.0);
  EXPECT_DOUBLE_EQ(j["worst_ms"].get<double>(), 900.0);
  EXPECT_EQ(j["over_16_7ms"], 2);
  EXPECT_EQ(j["over_700ms"], 1);
  EXPECT_DOUBLE_EQ(j["mean_interval_ms"].get<double>(), 16.7);
}

TEST(FrameStatsTest, AnUnwritablePathIsRefusedUpFront) {
  std::string error;
  // The parent directories do not exist, and the error text has to name the file.
  EXPECT_FALSE(FrameStats::CanWrite((std::filesystem::temp_directory_path() / "no-such-dir/x/stats.json").string(), error));
  EXPECT_NE(error.find("stats.json"), std::string::npos);
  EXPECT_FALSE(FrameStats::CanWrite("", error));
}

}  // namespace
