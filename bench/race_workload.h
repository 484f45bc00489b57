#pragma once
// The race workload shared by the two physics benchmarks: the slide's triangles,
// where the racers and triggers go, and a seeded generator, in plain C++ so that
// the Bullet-only benchmark carries no engine code.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <sys/resource.h>

namespace race {

constexpr float kLength = 300;       // m along +z
constexpr float kTop = 40;           // m, falling to 0 at the end
constexpr float kArcRadius = 3;
constexpr float kArcDegrees = 100;   // each side of the bottom
constexpr int kArcQuads = 12;
constexpr int kRacers = 8;
constexpr float kRacerRadius = 0.4f;
constexpr int kTriggers = 20;
constexpr int kFrames = 2400;        // 40 s at 60 frames a second
constexpr double kFrameDt = 1.0 / 60.0;
constexpr float kStepDt = 0.02f;
constexpr float kPushSpeed = 7;      // z velocity set while on the slide
constexpr float kSideForce = 3;      // N, drawn from -3..3 per racer and frame

/// Height of the slide's bottom line: a steady fall with three bumps and three kickers.
inline float Height(float z) {
  float y = kTop * (1 - z / kLength);
  for (float b : {50.0f, 130.0f, 210.0f})
    if (z >= b && z <= b + 6) y += 0.25f * (1 - std::cos(6.2831853f * (z - b) / 6));
  for (float k : {90.0f, 170.0f, 250.0f}) {
    if (z >= k && z <= k + 8) y += (z - k) / 8;
    else if (z > k + 8 && z <= k + 9.5f) y += 1 - (z - k - 8) / 1.5f;
  }
  return y;
}

/// Height of the trough's surface above its bottom line, `x` from the middle.
inline float ArcRise(float x) { return kArcRadius - std::sqrt(kArcRadius * kArcRadius - x * x); }

struct Slide {
  std::vector<float> positions;  // x, y, z per vertex
  std::vector<uint32_t> indices;
};

/// One segment per metre, the arc in 12 quads: 7,200 triangles.
inline Slide BuildSlide() {
  Slide s;
  const int columns = kArcQuads + 1;
  const int segments = static_cast<int>(kLength);
  for (int i = 0; i <= segments; ++i) {
    const float z = static_cast<float>(i);
    const float base = Height(z);
    for (int q = 0; q < columns; ++q) {
      const float a = (-kArcDegrees + 2 * kArcDegrees * static_cast<float>(q) / kArcQuads) * 0.017453292f;
      s.positions.insert(s.positions.end(),
                         {kArcRadius * std::sin(a), base + kArcRadius - kArcRadius * std::cos(a), z});
    }
  }
  for (int i = 0; i < segments; ++i)
    for (int q = 0; q < kArcQuads; ++q) {
      const uint32_t a = static_cast<uint32_t>(i * columns + q), b = a + static_cast<uint32_t>(columns);
      s.indices.insert(s.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  return s;
}

struct Spot {
  float x, y, z;
};

/// Two rows of four near z = 4, resting just above the surface.
inline Spot RacerStart(int i) {
  const float x = -1.2f + 0.8f * static_cast<float>(i % 4);
  const float z = i < 4 ? 4.0f : 5.5f;
  return {x, Height(z) + ArcRise(x) + kRacerRadius + 0.05f, z};
}

/// Trigger boxes 7 x 6 x 1 m, one every 15 m.
inline Spot TriggerCentre(int i) {
  const float z = 10.0f + 15.0f * static_cast<float>(i);
  return {0, Height(z) + 2, z};
}
constexpr float kTriggerSize[3] = {7, 6, 1};

/// The side pushes' generator (splitmix64), the same in both benchmarks.
struct Pushes {
  uint64_t state = 12345;
  float Next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return kSideForce * (2.0f * static_cast<float>(z >> 40) / static_cast<float>(1ull << 24) - 1.0f);
  }
};

inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}
inline double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Result {
  double startup = 0, wall = 0, cpu = 0;  // wall and cpu: the timed frames of every race run
  long steps = 0;
  int races = 1;
  int entries = 0;  // entries and end positions: one race's (every race runs the same)
  float zMin = 0, zMax = 0;
};

/// How many races one run times, one after another, each from a fresh world: the
/// first argument, 1 without one. One race is over in about a tenth of a second,
/// too short to time steadily on a busy machine.
inline int RacesToRun(int argc, char** argv) {
  const int races = argc > 1 ? std::atoi(argv[1]) : 1;
  if (races < 1 || races > 1000) {
    std::fprintf(stderr, "races to run: expected 1 to 1000, got \"%s\"; running 1\n", argv[1]);
    return 1;
  }
  return races;
}

/// Adds `race` (one more race) to `total`: the times and steps add up, the start-up
/// stays the first race's, and the sanity figures must come out the same each time.
inline void Accumulate(Result& total, const Result& race, bool first) {
  if (first) {
    total = race;
    return;
  }
  if (race.entries != total.entries || race.zMin != total.zMin || race.zMax != total.zMax)
    std::fprintf(stderr, "race %d ended differently from the first (%d entries, z %.1f..%.1f)\n", total.races + 1,
                 race.entries, static_cast<double>(race.zMin), static_cast<double>(race.zMax));
  total.wall += race.wall;
  total.cpu += race.cpu;
  total.steps += race.steps;
  total.races += race.races;
}

/// One line of key=value pairs for bench/run-physics-race.
inline void Report(const char* variant, const Result& r) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "variant=%s wall_ms=%.2f cpu_ms=%.2f races=%d steps=%ld cpu_us_per_step=%.2f x_realtime=%.1f startup_ms=%.2f "
      "peak_rss_mb=%.1f entries=%d z_min=%.1f z_max=%.1f\n",
      variant, r.wall * 1e3, r.cpu * 1e3, r.races, r.steps, r.cpu * 1e6 / static_cast<double>(r.steps),
      40.0 * r.races / r.wall, r.startup * 1e3, static_cast<double>(usage.ru_maxrss) / 1024.0, r.entries, r.zMin,
      r.zMax);
}

}  // namespace race
