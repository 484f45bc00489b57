#include "engine/loop/Application.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/EngineLocal.h"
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
};
AppState& State() { return EngineLocal<AppState>(); }

float Edge(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }
SafeAreaInsets Sanitised(SafeAreaInsets a) { return {Edge(a.left), Edge(a.top), Edge(a.right), Edge(a.bottom)}; }
int Scaled(int size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }
int Fixed(int fixed, int screen) { return std::max(1, std::clamp(fixed, Scaled(screen, 0.25f), std::max(screen, 1))); }
}  // namespace

void Application::SetTargetFrameRate(int fps) { State().targetFps = fps; }
int Application::TargetFrameRate() { return State().targetFps; }
void Application::Quit() { State().quit = true; }
bool Application::QuitRequested() { return State().quit; }
void Application::ResetQuit() { State().quit = false; }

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
  return s.simulatedSafeArea == SafeAreaInsets{} ? s.platformSafeArea : s.simulatedSafeArea;
}
void Screen::SetSimulatedSafeArea(SafeAreaInsets insets) { State().simulatedSafeArea = Sanitised(insets); }
void Screen::SetPlatformSafeArea(SafeAreaInsets insets) { State().platformSafeArea = Sanitised(insets); }

void RenderResolution::SetScale(float scale) {
  AppState& s = State();
  s.renderScale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
  s.fixedWidth = s.fixedHeight = 0;
}
float RenderResolution::Scale() {
  const AppState& s = State();
  if (s.fixedWidth == 0) return s.renderScale;
  return static_cast<float>(Width()) / static_cast<float>(std::max(Screen::Width(), 1));
}
void RenderResolution::SetSize(int width, int height) {
  AppState& s = State();
  s.fixedWidth = std::max(width, 1);
  s.fixedHeight = std::max(height, 1);
}
int RenderResolution::Width() {
  const AppState& s = State();
  return s.fixedWidth ? Fixed(s.fixedWidth, Screen::Width()) : Scaled(Screen::Width(), s.renderScale);
}
int RenderResolution::Height() {
  const AppState& s = State();
  return s.fixedHeight ? Fixed(s.fixedHeight, Screen::Height()) : Scaled(Screen::Height(), s.renderScale);
}

}  // namespace engine
