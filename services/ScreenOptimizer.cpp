/*
 * Keeps a smoothed frame rate and, once CheckFPS has asked for it, uses that rate to choose a
 * render resolution. Update feeds Measure, and when `t` reaches CHECK_DELAY it clears `checkFPS`,
 * sets `scrn` so the choice is not made again, and calls ChangeScreenResolution. The fixed 75, 50
 * and 100 percent methods share SetResolution with it. Sizes are worked out from the recorded
 * native size, so repeated changes do not compound.
 */
#include "services/ScreenOptimizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Brevix.h"
#include "engine/loop/Application.h"
#include "engine/loop/Time.h"
#include "engine/platform/NumberText.h"

namespace {

void Show(const engine::Ref<engine::Text>& label, std::string text) {
  if (label) label->SetText(std::move(text));
}

// Shortest text that reads back as the same float, like the platform's default.
std::string FloatText(float value) {
  std::string text = engine::ShortestText(value);
  return text.empty() ? std::string("?") : text;
}

// Rounds up, and multiplies in 64 bits so a large size cannot overflow: 1125 at 3/4 is 3375, and
// (3375 + 3) / 4 gives 844.
int CeilScaled(int size, int numerator, int denominator) {
  const int64_t scaled = static_cast<int64_t>(size) * numerator;
  return static_cast<int>((scaled + denominator - 1) / denominator);
}

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

void ScreenOptimizer::Start() {
  // SetResolution may have recorded the size already, if it was called before Start.
  if (!nativeRecorded_) RecordNativeSize();
}

void ScreenOptimizer::RecordNativeSize() {
  nativeRecorded_ = true;
  scrWidth = engine::Screen::Width();
  scrHeight = engine::Screen::Height();
  Show(reso, "Resolution\n" + SizeText(scrWidth, scrHeight));
}

void ScreenOptimizer::Update() {
  const float frameTime = engine::Time::DeltaTime();
  Measure(frameTime);
  if (!checkFPS) return;
  Measure(frameTime);
  if (scrn) return;
  // The sum and count serve only the average shown on screen; the resolution is chosen from the
  // latest smoothed `fps`.
  aFps += fps;
  ++fCount;
  if (t >= CHECK_DELAY) {
    checkFPS = false;
    scrn = true;
    ChangeScreenResolution(fps);
  }
}

void ScreenOptimizer::Measure(float frameTime) {
  t += frameTime;
  // Moves the smoothed time a SMOOTHING fraction of the way towards this frame's, so one slow
  // frame shifts the rate only partly.
  deltaTime += (frameTime - deltaTime) * SMOOTHING;
  fps = 1.0f / deltaTime;  // infinite while the smoothed frame time is 0
  if (fpsText) fpsText->SetText(FpsLabel(fps));
}

std::string ScreenOptimizer::FpsLabel(float rate) {
  // NaN and infinity must be caught before the casts to int, which are undefined for them. An
  // infinite rate takes the capped "+" label; 59.2 shows as 60.
  if (std::isnan(rate)) return "FPS: --";
  const float whole = std::ceil(rate);
  if (!(whole <= MAX_SHOWN_FPS)) return "FPS: " + std::to_string(static_cast<int>(MAX_SHOWN_FPS)) + "+";
  return "FPS: " + std::to_string(static_cast<int>(whole));
}

// Only the first call starts a check: `firstCheck` is not cleared again here, so later calls
// change nothing.
void ScreenOptimizer::CheckFPS() {
  if (!firstCheck) checkFPS = true;
  firstCheck = true;
}

void ScreenOptimizer::ChangeScreenResolution(float _fps) {
  const float average = fCount > 0 ? aFps / static_cast<float>(fCount) : 0.0f;
  // The step count is bounded in floating point before it becomes an integer:
  // an infinite (or huge) rate is simply the full size.
  int steps = REFERENCE_FPS;
  // NaN would pass through clamp unchanged, so it is handled apart and keeps `steps` at the full
  // size. Otherwise a rate of 41.3, if within the bounds, becomes 42 steps, and each side is
  // 42/REFERENCE_FPS of native.
  if (std::isnan(_fps))
    Brevix::LogWarning("ScreenOptimizer: no frame rate to judge (NaN); the resolution stays native");
  else
    steps = static_cast<int>(std::clamp(std::ceil(_fps), static_cast<float>(MIN_FPS_STEP), static_cast<float>(REFERENCE_FPS)));
  const std::string after = SetResolution(steps, REFERENCE_FPS);
  Show(avgFpsText, "AVGFPS:\n" + FloatText(average));
  ShowResoAfter(after, "");
}

void ScreenOptimizer::ChangeResolutionTo75() { ShowResoAfter(SetResolution(3, 4), "\n75%"); }
void ScreenOptimizer::ChangeResolution50() { ShowResoAfter(SetResolution(1, 2), "\n50%"); }
void ScreenOptimizer::ChangeResolutionNormal() { ShowResoAfter(SetResolution(1, 1), "\n100%"); }

engine::Routine ScreenOptimizer::Preload() { co_await engine::NextPhysicsStep{}; }

std::string ScreenOptimizer::SetResolution(int numerator, int denominator) {
  if (!nativeRecorded_) RecordNativeSize();  // called before the first frame: today's screen is native
  if (numerator == denominator)
    engine::RenderResolution::SetScale(1);  // the native size, and a resized desktop window keeps a full target
  else
    engine::RenderResolution::SetSize(CeilScaled(scrWidth, numerator, denominator),
                                    CeilScaled(scrHeight, numerator, denominator));
  // Reports the size the renderer now holds, not the one requested.
  return SizeText(engine::RenderResolution::Width(), engine::RenderResolution::Height());
}

void ScreenOptimizer::ShowResoAfter(const std::string& text, const char* suffix) {
  if (resoAfter) resoAfter->SetText("ResoAfter\n" + text + suffix);
}
