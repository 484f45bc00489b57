// The save lives in the platform's data folder under the name the game gives,
// so a player's progress stays where earlier versions kept it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "EngineFixture.h"
#include "engine/platform/SaveFolder.h"

TEST(UserDataFolder, IsThePlatformsFolderNamedAfterTheProduct) {
  const std::string home = testsupport::FreshDir("xdg");
  const char* before = std::getenv("XDG_DATA_HOME");
  const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("XDG_DATA_HOME", home.c_str(), 1);
  const struct {
    const char* product;
    std::string folder;
  } cases[] = {
      {"FlumeRush", home + "/FlumeRush/FlumeRush"},
      {"", home + "/Game/Game"},  // a game that gives no name still gets a folder of its own
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::UserDataFolder(c.product), c.folder) << c.product;
    EXPECT_TRUE(std::filesystem::is_directory(c.folder)) << c.folder;
  }
  if (kept) ::setenv("XDG_DATA_HOME", kept->c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}
