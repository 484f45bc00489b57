#include "engine/loop/Application.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
int g_targetFps = -1;
bool g_quit = false;
int g_width = 540;
int g_height = 960;
int g_sleep = -2;  // system setting
SafeAreaInsets g_simulatedSafeArea;
SafeAreaInsets g_platformSafeArea;
float g_renderScale = 1;

float Edge(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }
SafeAreaInsets Sanitised(SafeAreaInsets a) { return {Edge(a.left), Edge(a.top), Edge(a.right), Edge(a.bottom)}; }
int Scaled(int size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }
}  // namespace

void Application::SetTargetFrameRate(int fps) { g_targetFps = fps; }
int Application::TargetFrameRate() { return g_targetFps; }
void Application::Quit() { g_quit = true; }
bool Application::QuitRequested() { return g_quit; }
void Application::ResetQuit() { g_quit = false; }

int Screen::Width() { return g_width; }
int Screen::Height() { return g_height; }
void Screen::SetSize(int w, int h) {
  g_width = w;
  g_height = h;
}
void Screen::SetSleepTimeout(int timeout) { g_sleep = timeout; }
int Screen::SleepTimeout() { return g_sleep; }

SafeAreaInsets Screen::SafeArea() {
  return g_simulatedSafeArea == SafeAreaInsets{} ? g_platformSafeArea : g_simulatedSafeArea;
}
void Screen::SetSimulatedSafeArea(SafeAreaInsets insets) { g_simulatedSafeArea = Sanitised(insets); }
void Screen::SetPlatformSafeArea(SafeAreaInsets insets) { g_platformSafeArea = Sanitised(insets); }

void RenderResolution::SetScale(float scale) { g_renderScale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f; }
float RenderResolution::Scale() { return g_renderScale; }
int RenderResolution::Width() { return Scaled(Screen::Width(), g_renderScale); }
int RenderResolution::Height() { return Scaled(Screen::Height(), g_renderScale); }

}  // namespace engine
