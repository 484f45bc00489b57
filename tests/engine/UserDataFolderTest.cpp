// The save lives in the platform's data folder under the name the game gives,
// so a player's progress stays where earlier versions kept it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "EngineFixture.h"
#include "engine/platform/SaveFolder.h"

namespace {
// Sets (or with nullptr unsets) an environment variable for the scope it lives in.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* before = std::getenv(name)) kept_ = before;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (kept_) ::setenv(name_, kept_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> kept_;
};
}  // namespace

TEST(UserDataFolder, IsThePlatformsFolderNamedAfterTheProduct) {
  const std::string xdg = testsupport::FreshDir("xdg");
  const std::string home = testsupport::FreshDir("home");
  const struct {
    const char* xdgDataHome;  // nullptr: unset, as on a desktop that leaves it to the default
    const char* product;
    std::string folder;
  } cases[] = {
      {xdg.c_str(), "FlumeRush", xdg + "/FlumeRush/FlumeRush"},
      {xdg.c_str(), "", xdg + "/Game/Game"},  // a game that gives no name still gets a folder of its own
      {nullptr, "FlumeRush", home + "/.local/share/FlumeRush/FlumeRush"},
      {"", "FlumeRush", home + "/.local/share/FlumeRush/FlumeRush"},  // empty counts as unset
  };
  for (const auto& c : cases) {
    const ScopedEnv homeEnv("HOME", home.c_str());
    const ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
    EXPECT_EQ(engine::UserDataFolder(c.product), c.folder) << c.product;
    struct stat st {};
    ASSERT_EQ(::stat(c.folder.c_str(), &st), 0) << c.folder;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.folder;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << c.folder << ": the save is the player's own";
  }
}
