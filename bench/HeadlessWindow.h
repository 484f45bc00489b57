#pragma once
// A hidden 1080x1920 window with a GL context on the offscreen driver, for the
// benchmarks that time GL submission. Skips the benchmark when there is none.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/platform/Window.h"

namespace bench {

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
