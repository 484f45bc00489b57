/*
 * Static accessors over one Clocks record, which is looked up afresh on each call, so callers
 * follow whichever engine is current.
 */
#include "engine/loop/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/platform/EngineLocal.h"

namespace engine {

Clocks& Time::Current() {
  if (const EngineParts* e = CurrentEngineParts()) return *e->clocks;
  return EngineLocal<Clocks>();  // standing still while no engine runs
}

double Time::Monotonic() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

float Time::DeltaTime() { return Current().inFixedStep ? Clocks::kFixedStep : Current().deltaTime; }
float Time::UnscaledDeltaTime() { return Current().unscaledDeltaTime; }
float Time::TimeScale() { return Current().timeScale; }
// NaN and infinity become 1, and -2 becomes 0. The finite test is needed because std::max(0.0f,
// NaN) returns 0, which would stop scaled time.
void Time::SetTimeScale(float scale) { Current().timeScale = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f; }
double Time::SinceStart() { return Current().time; }
double Time::RealtimeSinceStartup() { return Current().realtime; }
uint64_t Time::FrameCount() { return Current().frameCount; }

}  // namespace engine
