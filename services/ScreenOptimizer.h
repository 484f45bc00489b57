#pragma once
// Adaptive render resolution: measures a smoothed frame rate every frame and,
// once armed by CheckFPS, lowers the render resolution a single time in
// proportion to how far the rate falls below 30 frames a second (never below
// 40 % of the native size). Also offers fixed 100 %, 75 % and 50 % settings
// and shows its measurements on four optional labels. Sizes are always the
// native size recorded on the first frame times the scale, each side taken to
// its ceiling.

#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

class ScreenOptimizer : public engine::Component {
 public:
  static constexpr float SMOOTHING = 0.1f;
  static constexpr int REFERENCE_FPS = 30;
  static constexpr int MIN_FPS_STEP = 12;  // 12 / 30: the smallest scale, 0.4
  static constexpr float CHECK_DELAY = 3.0f;
  /// Rates above this are shown as "FPS: 9999+": a frame time that decayed
  /// towards 0 while time stood still gives a rate no whole number holds.
  static constexpr float MAX_SHOWN_FPS = 9999;

  int scrWidth = 0;
  int scrHeight = 0;
  bool checkFPS = false;
  bool firstCheck = false;
  float deltaTime = 0;
  float t = 0;
  float fps = 0;
  bool scrn = false;
  float aFps = 0;
  int fCount = 0;
  engine::Ref<engine::Text> fpsText;
  engine::Ref<engine::Text> avgFpsText;
  engine::Ref<engine::Text> reso;
  engine::Ref<engine::Text> resoAfter;

  /// Records the native size (once per component).
  void Start() override;
  /// Measures; while armed, measures again and runs the check.
  void Update() override;

  /// Arms the check on its first call only; later calls do nothing.
  void CheckFPS();
  /// Sets the scale ceil(_fps) / 30, kept within 0.4 .. 1. Any float is safe:
  /// an infinite rate gives the native size, a NaN one keeps it (with a warning).
  void ChangeScreenResolution(float _fps);
  void ChangeResolutionTo75();
  void ChangeResolution50();
  void ChangeResolutionNormal();
  /// Waits one physics step and does nothing else.
  engine::Routine Preload();

  /// "FPS: " and the ceiling of `rate` as a whole number (capped, see MAX_SHOWN_FPS).
  static std::string FpsLabel(float rate);

 private:
  void RecordNativeSize();
  void Measure(float frameTime);
  /// Sets native size x numerator / denominator, each side rounded up, and returns
  /// the "ResoAfter" text for the size the renderer now reports.
  std::string SetResolution(int numerator, int denominator);
  void ShowResoAfter(const std::string& text, const char* suffix);

  bool nativeRecorded_ = false;
};
