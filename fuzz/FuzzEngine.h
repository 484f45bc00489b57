#pragma once
// What every harness shares: a headless engine without drawing, opened once,
// and a console that keeps quiet (the inputs are meant to be bad, and the log
// lines they cause are the behaviour under test, not noise to read).

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/loop/Engine.h"
#include "engine/platform/Log.h"

namespace fuzz {

inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    const auto d = std::filesystem::temp_directory_path() / ("flumerush-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

inline engine::Engine& SharedEngine() {
  static std::unique_ptr<engine::Engine> engine = [] {
    engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
    engine::EngineConfig config;
    config.headless = config.noRender = true;
    config.fixedDt = 1.0 / 60.0;
    config.dataDir = ScratchDir() + "/engine-data";
    config.resourcesDir = FLUME_RESOURCES_DIR;
    return std::make_unique<engine::Engine>(config);
  }();
  return *engine;
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace fuzz
