#pragma once
// The frame loop's clocks. Scaled time stops at time scale 0; real time does not.
// Inside FixedUpdate and the physics phase DeltaTime() is the fixed step.

#include <cstdint>

namespace engine {

struct Clocks {
  static constexpr float kFixedStep = 0.02f;
  static constexpr float kMaxFrame = 1.0f / 3.0f;

  float timeScale = 1.0f;
  float deltaTime = 0;          // scaled frame time (or the fixed step inside the physics phase)
  float unscaledDeltaTime = 0;  // real frame time, clamped
  double time = 0;              // scaled seconds since start
  double realtime = 0;          // real seconds since start
  double fixedAccumulator = 0;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime() { return Clocks::kFixedStep; }
  static float TimeScale();
  /// Clamped to >= 0; 0 stops scaled time and physics.
  static void SetTimeScale(float scale);
  static double SinceStart();
  static double RealtimeSinceStartup();
  static uint64_t FrameCount();

  /// Seconds on the steady clock (for measuring, not for game time).
  static double Monotonic();

  static Clocks& Current();
};

}  // namespace engine
