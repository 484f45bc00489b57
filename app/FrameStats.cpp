/*
 * Collects two series of timings while the game runs and reduces them to a JSON summary on
 * request. OnInput stamps the start of a frame and OnEndFrame closes it, so they must be called in
 * that order. Write leaves the samples as they are and hands them to SummarizeFrames, which works
 * in seconds; FrameStatsJson converts to milliseconds.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/loop/Time.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"

namespace {
// Needs an ascending, non-empty list, since the clamp's bounds would cross at size 0. With 10
// samples, p = 0.95 gives ceil(9.5) = 10 and so index 9, the largest.
double NearestRank(const std::vector<double>& sorted, double p) {
  const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// 0.0041234 s becomes 412.34, rounds to 412 and comes out as 4.12.
double Ms(double seconds) { return std::round(seconds * 1e5) / 1e2; }  // milliseconds, two decimals
}  // namespace

FrameStatsSummary SummarizeFrames(std::vector<double> frameSeconds, const std::vector<double>& intervals) {
  FrameStatsSummary s;
  s.frames = frameSeconds.size();
  if (!intervals.empty()) {
    double total = 0;
    for (double i : intervals) total += i;
    s.meanInterval = total / static_cast<double>(intervals.size());
  }
  // Returns before the percentiles, which need at least one sample; the mean interval is already
  // filled in.
  if (frameSeconds.empty()) return s;
  std::sort(frameSeconds.begin(), frameSeconds.end());
  s.p50 = NearestRank(frameSeconds, 0.50);
  s.p95 = NearestRank(frameSeconds, 0.95);
  s.p99 = NearestRank(frameSeconds, 0.99);
  s.worst = frameSeconds.back();
  // A 60 Hz frame's budget is 1/60 s; 16.7 ms itself is within it.
  s.over16 = static_cast<size_t>(std::count_if(frameSeconds.begin(), frameSeconds.end(), [](double f) { return f > 0.0167; }));
  s.over700 = static_cast<size_t>(std::count_if(frameSeconds.begin(), frameSeconds.end(), [](double f) { return f > 0.7; }));
  return s;
}

std::string FrameStatsJson(const FrameStatsSummary& s) {
  engine::Json j = {{"frames", s.frames},        {"p50_ms", Ms(s.p50)},           {"p95_ms", Ms(s.p95)},
                    {"p99_ms", Ms(s.p99)},       {"worst_ms", Ms(s.worst)},       {"over_16_7ms", s.over16},
                    {"over_700ms", s.over700},   {"mean_interval_ms", Ms(s.meanInterval)}};
  return j.dump();
}

bool FrameStats::CanWrite(const std::string& path, std::string& error) {
  // Opening with trunc empties an existing file, so call this before the results are written, not
  // after.
  if (!path.empty() && std::ofstream(path, std::ios::trunc)) return true;
  error = "cannot write the frame figures to '" + path + "'";
  return false;
}

FrameStats::FrameStats(std::string path) : path_(std::move(path)) {
  frames_.reserve(1 << 16);
  intervals_.reserve(1 << 16);
}

void FrameStats::OnInput() {
  start_ = engine::Time::Monotonic();
  // The first frame has no predecessor, so n calls yield n - 1 intervals.
  if (lastStart_ >= 0) intervals_.push_back(start_ - lastStart_);
  lastStart_ = start_;
}

void FrameStats::OnEndFrame() {
  if (start_ >= 0) frames_.push_back(engine::Time::Monotonic() - start_);
  // Back to -1, so a second end without a new input phase records nothing.
  start_ = -1;
}

bool FrameStats::Write() const {
  std::ofstream out(path_, std::ios::trunc);
  out << FrameStatsJson(SummarizeFrames(frames_, intervals_)) << "\n";
  out.close();  // the bytes reach the file (or fail to, on a full disk) here, not at the <<
  if (!out.fail()) return true;
  engine::Log::Error("--frame-stats: cannot write '" + path_ + "'");
  return false;
}
