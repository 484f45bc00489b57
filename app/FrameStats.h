#pragma once
// `flumerush --frame-stats FILE`: how long each frame took, from its input phase
// to its end (the picture presented), for the whole run, written to FILE as one
// JSON object when the game quits, so a phone can be measured as a desktop is:
//   {"frames": 5400, "p50_ms": 4.1, "p95_ms": 6.0, "p99_ms": 7.9, "worst_ms": 41.2,
//    "over_16_7ms": 3, "over_700ms": 0, "mean_interval_ms": 16.7}
// The interval is the time from one frame's start to the next one's (the pacing
// included); the other figures are the frames' own work.

#include <string>
#include <vector>

#include "engine/loop/Service.h"

struct FrameStatsSummary {
  size_t frames = 0;
  double p50 = 0, p95 = 0, p99 = 0, worst = 0;  // seconds
  size_t over16 = 0, over700 = 0;               // frames longer than 16.7 ms, 700 ms
  double meanInterval = 0;                      // seconds
};

/// Percentiles by nearest rank (the smallest time at least p of the frames do not exceed);
/// all zero for no frames. `intervals` may be empty.
FrameStatsSummary SummarizeFrames(std::vector<double> frameSeconds, const std::vector<double>& intervals);
/// The summary as the JSON object above (times in milliseconds).
std::string FrameStatsJson(const FrameStatsSummary& s);

class FrameStats final : public engine::Service {
 public:
  /// True when `path` can be written (it is created or emptied); else why not.
  static bool CanWrite(const std::string& path, std::string& error);
  explicit FrameStats(std::string path);

  void OnInput() override;
  void OnEndFrame() override;
  /// Writes the figures so far to the file; false (with an error line) when it cannot.
  bool Write() const;

 private:
  std::string path_;
  std::vector<double> frames_, intervals_;
  double start_ = -1, lastStart_ = -1;
};
