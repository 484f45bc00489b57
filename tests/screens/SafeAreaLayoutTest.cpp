// A notch and a home bar keep the race HUD's and the pause dialog's controls and labels
// clear, as the layout report (which the browser's phone test reads) tells.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ScreensFixture.h"
#include "engine/ui/UiLayoutReport.h"

using namespace engine;

namespace {

using testsupport::ScreensTest;

// The names of the report's items that reach into the unsafe edges.
std::vector<std::string> ItemsOutsideSafeArea(const nlohmann::json& report) {
  std::vector<std::string> out;
  const float l = report["safeArea"][0], t = report["safeArea"][1], r = report["safeArea"][2], b = report["safeArea"][3];
  const float w = report["screen"][0], h = report["screen"][1];
  for (const auto& i : report["items"]) {
    const auto& rect = i["rect"];
    if (!i["free"].get<bool>() && (rect[0] < l - 1 || rect[1] < t - 1 || rect[2] > w - r + 1 || rect[3] > h - b + 1))
      out.push_back(i["name"]);
  }
  return out;
}

const nlohmann::json* LayoutItem(const nlohmann::json& report, const std::string& name) {
  for (const auto& i : report["items"])
    if (i["name"] == name) return &i;
  return nullptr;
}

TEST_F(ScreensTest, TheNotchKeepsTheHudAndThePauseDialogInsideTheSafeArea) {
  BootToMenu();
  PlayToRace();
  RunFrames(2);
  const auto plain = nlohmann::json::parse(DescribeShownLayout());
  ASSERT_NE(LayoutItem(plain, "PauseButton"), nullptr);
  const float plainTop = (*LayoutItem(plain, "PauseButton"))["rect"][1];

  Screen::SetSimulatedSafeArea({0, 120, 0, 80});
  RunFrames(2);
  const auto notched = nlohmann::json::parse(DescribeShownLayout());
  EXPECT_EQ(notched["safeArea"], nlohmann::json({0, 120, 0, 80}));
  EXPECT_EQ(ItemsOutsideSafeArea(notched), std::vector<std::string>{});
  EXPECT_GE((*LayoutItem(notched, "PauseButton"))["rect"][1].get<float>(), plainTop + 100) << "the HUD moved down";
  EXPECT_EQ((*LayoutItem(notched, "Rank"))["text"].is_string(), true) << "labels carry their text";

  Tap(ui->uiGameplay->GetComponentInChildren<Button>());  // the pause button
  Screen::SetSimulatedSafeArea({30, 120, 30, 80});
  RunFrames(2);
  EXPECT_EQ(ItemsOutsideSafeArea(nlohmann::json::parse(DescribeShownLayout())), std::vector<std::string>{}) << "the pause dialog too";
  Screen::SetSimulatedSafeArea({});
}

}  // namespace
