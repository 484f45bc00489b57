#include "engine/loop/Application.h"

namespace engine {

namespace {
int g_targetFps = -1;
bool g_quit = false;
int g_width = 540;
int g_height = 960;
int g_sleep = -2;  // system setting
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

}  // namespace engine
