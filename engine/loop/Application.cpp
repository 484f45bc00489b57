#include "engine/loop/Application.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/EngineLocal.h"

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
};
AppState& State() { return EngineLocal<AppState>(); }

float Edge(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }
SafeAreaInsets Sanitised(SafeAreaInsets a) { return {Edge(a.left), Edge(a.top), Edge(a.right), Edge(a.bottom)}; }
int Scaled(int size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }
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
void Screen::SetSleepTimeout(int timeout) { State().sleep = timeout; }
int Screen::SleepTimeout() { return State().sleep; }

SafeAreaInsets Screen::SafeArea() {
  const AppState& s = State();
  return s.simulatedSafeArea == SafeAreaInsets{} ? s.platformSafeArea : s.simulatedSafeArea;
}
void Screen::SetSimulatedSafeArea(SafeAreaInsets insets) { State().simulatedSafeArea = Sanitised(insets); }
void Screen::SetPlatformSafeArea(SafeAreaInsets insets) { State().platformSafeArea = Sanitised(insets); }

void RenderResolution::SetScale(float scale) {
  State().renderScale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
}
float RenderResolution::Scale() { return State().renderScale; }
int RenderResolution::Width() { return Scaled(Screen::Width(), State().renderScale); }
int RenderResolution::Height() { return Scaled(Screen::Height(), State().renderScale); }

}  // namespace engine
