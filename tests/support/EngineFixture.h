#pragma once
// A headless engine on a virtual clock (60 frames a second) with a fresh data
// folder and the game's layers and mesh shapes registered, for tests that drive
// frames by hand.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/GameContent.h"
#include "engine/loop/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"

namespace testsupport {

inline std::string FreshDir(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string leaf = name;
  if (info) leaf += std::string("-") + info->test_suite_name() + "-" + info->name();
  for (char& c : leaf)
    if (c == '/') c = '_';
  // The process id keeps parallel test processes (and parallel checkouts) apart;
  // the process's folder goes when the process ends.
  struct ProcessFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("flumerush-tests-" + std::to_string(::getpid()));
    ~ProcessFolder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static ProcessFolder folder;
  const auto dir = folder.path / leaf;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override { Boot(); }
  void TearDown() override { engine.reset(); }

  void Boot(engine::EngineConfig config = {}) {
    engine.reset();
    config.headless = true;
    config.noRender = config.screenshotDir.empty();  // only a run that keeps shots draws
    if (config.fixedDt <= 0) config.fixedDt = 1.0 / 60.0;
    if (!config.seed) config.seed = 1;
    if (config.dataDir.empty()) config.dataDir = FreshDir("data");
    if (config.resourcesDir.empty()) config.resourcesDir = FLUME_RESOURCES_DIR;
    engine = std::make_unique<engine::Engine>(config);
    RegisterGameContent();  // the layers and shapes the game's content names
  }

  engine::Scene& scene() { return engine->GetScene(); }
  void RunFrames(long long n) { engine->RunFrames(n); }
  void RunSeconds(double s) { engine->RunFor(s); }

  std::unique_ptr<engine::Engine> engine;
};

}  // namespace testsupport
