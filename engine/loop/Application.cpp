/*
 * Keeps the engine's run switches and screen facts in one AppState, and works out the 3D target
 * size from them. The safe-area and resolution setters clean their input before storing it. No
 * derived size is kept: each read starts from the current screen size, applies the scale or fixed
 * size, then caps the result by pixel density. The termination flag stays outside that state
 * because a signal handler sets it.
 */
#include "engine/loop/Application.h"

#include <algorithm>
#include <cmath>
#include <csignal>

#include "engine/platform/EngineLocal.h"
#include "engine/platform/WebPage.h"

namespace engine {

namespace {
struct AppState {
  int targetFps = -1;
  bool quit = false;
  int width = 540;
  int height = 960;
  int sleep = -2;  // system setting
  SafeAreaInsets simulatedSafeArea;
  SafeAreaInsets platformSafeArea;
  float renderScale = 1;
  int fixedWidth = 0, fixedHeight = 0;  // 0: follow renderScale
  float maxDensity = RenderResolution::kDefaultMaxDensity;
  float pixelScale = 1;
};
AppState& State() { return EngineLocal<AppState>(); }

// Outside the engine's state: a signal may arrive at any moment, even between engines.
volatile std::sig_atomic_t g_terminate = 0;

float Edge(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }
SafeAreaInsets Sanitised(SafeAreaInsets a) { return {Edge(a.left), Edge(a.top), Edge(a.right), Edge(a.bottom)}; }
int Scaled(int size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }
// Both bounds are at least 1, so a screen size of 0 still gives std::clamp a valid range.
int Fixed(int fixed, int screen) { return std::max(1, std::clamp(fixed, Scaled(screen, 0.25f), std::max(screen, 1))); }
// Below 1 when the screen's density is above the 3D's limit.
float DensityFactor() {
  const AppState& s = State();
  // With a limit of 1.5 and a pixel scale of 3 the factor is 0.5.
  return s.maxDensity > 0 && s.pixelScale > s.maxDensity ? s.maxDensity / s.pixelScale : 1.0f;
}
int Capped(int size, int screen) { return std::min(size, std::max(1, static_cast<int>(std::ceil(screen * DensityFactor())))); }
}  // namespace

void Application::SetTargetFrameRate(int fps) { State().targetFps = fps; }
int Application::TargetFrameRate() { return State().targetFps; }
void Application::Quit() { State().quit = true; }
bool Application::QuitRequested() { return State().quit || g_terminate; }
void Application::ResetQuit() {
  State().quit = false;
  g_terminate = 0;
}
// Only assigns the sig_atomic_t; going through State() would not be allowed in a signal handler.
void Application::RequestTermination() { g_terminate = 1; }
bool Application::TerminationRequested() { return g_terminate != 0; }

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
void Screen::SetSize(int w, int h) {
  State().width = w;
  State().height = h;
}
void Screen::SetSleepTimeout(int timeout) {
  State().sleep = timeout;
  KeepScreenAwakeInBrowser(timeout == kNeverSleep);
}
int Screen::SleepTimeout() { return State().sleep; }

SafeAreaInsets Screen::SafeArea() {
  const AppState& s = State();
  // One non-zero simulated edge replaces all four platform edges; the two sets are never mixed.
  return s.simulatedSafeArea == SafeAreaInsets{} ? s.platformSafeArea : s.simulatedSafeArea;
}
void Screen::SetSimulatedSafeArea(SafeAreaInsets insets) { State().simulatedSafeArea = Sanitised(insets); }
void Screen::SetPlatformSafeArea(SafeAreaInsets insets) { State().platformSafeArea = Sanitised(insets); }

void RenderResolution::SetScale(float scale) {
  AppState& s = State();
  // Finiteness is tested first because std::clamp would pass a NaN through.
  s.renderScale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
  s.fixedWidth = s.fixedHeight = 0;
}
float RenderResolution::Scale() {
  const AppState& s = State();
  // The stored scale is returned unrounded when nothing else shapes the size; otherwise the ratio
  // comes from the real width, such as 270 / 540 = 0.5.
  if (s.fixedWidth == 0 && DensityFactor() == 1.0f) return s.renderScale;
  return static_cast<float>(Width()) / static_cast<float>(std::max(Screen::Width(), 1));
}
void RenderResolution::SetSize(int width, int height) {
  AppState& s = State();
  // At least 1, since 0 here means that no fixed size is set.
  s.fixedWidth = std::max(width, 1);
  s.fixedHeight = std::max(height, 1);
}
int RenderResolution::Width() {
  const AppState& s = State();
  const int w = s.fixedWidth ? Fixed(s.fixedWidth, Screen::Width()) : Scaled(Screen::Width(), s.renderScale);
  // The cap comes last, so it can go below the quarter-screen minimum: 540 at pixel scale 8 and
  // limit 1.5 gives 102, not 135.
  return Capped(w, Screen::Width());
}
int RenderResolution::Height() {
  const AppState& s = State();
  const int h = s.fixedHeight ? Fixed(s.fixedHeight, Screen::Height()) : Scaled(Screen::Height(), s.renderScale);
  return Capped(h, Screen::Height());
}
void RenderResolution::SetMaxDensity(float pixelsPerPoint) {
  State().maxDensity = std::isfinite(pixelsPerPoint) ? std::max(pixelsPerPoint, 0.0f) : 0.0f;
}
void RenderResolution::SetPixelScale(float pixelsPerPoint) {
  State().pixelScale = std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0 ? pixelsPerPoint : 1.0f;
}

}  // namespace engine
