#include "engine/loop/Application.h"

#include "engine/loop/EngineLocal.h"

namespace engine {

namespace {
struct AppState {
  int targetFps = -1;
  bool quit = false;
  int width = 540;
  int height = 960;
  int sleep = -2;  // system setting
};
AppState& State() { return EngineLocal<AppState>(); }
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

}  // namespace engine
