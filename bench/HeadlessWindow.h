#pragma once
// What the UI benchmarks share: a headless engine on a 60 Hz virtual clock with
// a 1080x1920 screen, and a hidden window of that size with a GL context on the
// offscreen driver for timing GL submission.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/loop/Application.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Window.h"

namespace bench {

/// A headless engine without drawing on the virtual clock, its data in `dataDir`.
inline std::unique_ptr<engine::Engine> HeadlessUiEngine(const char* dataDir) {
  engine::EngineConfig config;
  config.headless = true;
  config.noRender = true;
  config.fixedDt = 1.0 / 60;
  config.dataDir = dataDir;
  config.resourcesDir = FLUME_RESOURCES_DIR;
  auto eng = std::make_unique<engine::Engine>(config);
  engine::Screen::SetSize(1080, 1920);
  return eng;
}

/// Skips the benchmark (and returns nullptr) when there is no GL context.
inline std::unique_ptr<engine::Window> OpenHeadlessWindow(benchmark::State& state) {
  engine::WindowSettings settings;
  settings.width = 1080;
  settings.height = 1920;
  settings.headless = true;
  std::unique_ptr<engine::Window> gl = engine::Window::Open(settings);
  if (!gl) state.SkipWithError("no GL context");
  return gl;
}

}  // namespace bench
