// The shots an automated run leaves with --screenshot-dir, from the whole game
// drawn on the offscreen driver: taken at the window's size, once each screen
// has opened (not under the wipe that brings it in).

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "ScreensFixture.h"
#include "app/RaceReport.h"
#include "engine/loop/Application.h"

using namespace engine;

namespace {

using testsupport::ScreensTest;

struct Shot {
  int width = 0, height = 0;
  double commonest = 1;  // share of the pixels that have the most frequent colour
};

Shot Read(const std::string& path) {
  Shot shot;
  int channels = 0;
  unsigned char* p = stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 3);
  if (!p) return shot;
  std::map<int, int> counts;
  const size_t n = static_cast<size_t>(shot.width) * shot.height;
  for (size_t i = 0; i < n; ++i) ++counts[p[i * 3] << 16 | p[i * 3 + 1] << 8 | p[i * 3 + 2]];
  stbi_image_free(p);
  int most = 0;
  for (const auto& [colour, count] : counts) most = std::max(most, count);
  shot.commonest = static_cast<double>(most) / static_cast<double>(n);
  return shot;
}

/// The shot of the last screen change to `state` ("screen07-MENU.png"...), or "".
std::string LastScreenShot(const std::string& dir, const std::string& state) {
  std::string last;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("screen", 0) == 0 && name.ends_with("-" + state + ".png")) last = std::max(last, name);
  }
  return last.empty() ? "" : dir + "/" + last;
}

TEST_F(ScreensTest, ShotsAreTheWindowsPictureOnceTheScreenHasOpened) {
  EngineConfig config;
  config.screenshotDir = testsupport::FreshDir("game-shots");
  config.windowWidth = 180;
  config.windowHeight = 320;
  Boot(config);
  BootToMenu();
  scene().CreateObject("RaceReport")->AddComponent<RaceReport>();
  PlayToRace();
  RunSeconds(3.5);  // past the race start's frame-rate check
  RenderResolution::SetScale(0.5f);  // as the adaptive resolution drops the 3D scene's size
  Finish(1, 5);
  RunSeconds(3.5);
  ASSERT_EQ(ui->currState, UISTATE::WIN);
  Tap(ui->uiWin->cont.Get());
  RunSeconds(2.5);
  ASSERT_EQ(ui->currState, UISTATE::MENU);

  const Shot result = Read(LastScreenShot(config.screenshotDir, "WIN"));
  EXPECT_EQ(result.width, 180) << "the window's size, not the 3D scene's";
  EXPECT_EQ(result.height, 320);
  const std::string menuPath = LastScreenShot(config.screenshotDir, "MENU");
  ASSERT_FALSE(menuPath.empty());
  const Shot menu = Read(menuPath);
  EXPECT_EQ(menu.width, 180);
  EXPECT_LT(menu.commonest, 0.8) << "the menu itself, not the wipe's plain cover: " << menuPath;
}

}  // namespace
