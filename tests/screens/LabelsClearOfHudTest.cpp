// Whole seeded races on the autopilot, through the real screens, on a small phone
// and on a tall one with a notch: every frame, every world-space label that shows
// (the racers' ranks, the pads' marks) is projected into the window and must keep
// off each of the race HUD's elements, and no two racers' ranks may cross.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/Autopilot.h"
#include "app/GameBoot.h"
#include "app/RaceReport.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "race/RankLabels.h"
#include "ui/UIManager.h"

namespace {

using engine::UiRect;

bool Touch(const UiRect& a, const UiRect& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

// The part of a label's box its text covers (boxes may overlap by the rest).
UiRect Ink(const UiRect& box) {
  const engine::Vec2 half = box.Size() * (0.5f * RankLabels::kInkShare);
  return {box.Center() - half, box.Center() + half};
}

// Lays the frame out as its drawing does, after the racers and the labels have
// moved (the scene's labels are laid out only for drawing), and looks at it.
class HudWatch : public engine::Component {
 public:
  int labelsSeen = 0;
  std::vector<std::string> clashes;

  void LateUpdate() override {
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->gameplay || !ui->gameplay->ActiveInHierarchy()) return;
    engine::UiSystem::Current()->UpdateLayout();
    // The HUD's elements: every shown child of the screen but the pause dialog and the kill pop.
    std::vector<std::pair<std::string, UiRect>> hud;
    for (engine::Transform* child : ui->gameplay->GetTransform().Children()) {
      engine::SceneObject& o = child->GetObject();
      if (!o.ActiveInHierarchy() || o.name == "Pause" || o.name == "KillPop") continue;
      if (auto* rt = o.GetComponent<engine::RectTransform>()) hud.emplace_back(o.name, rt->ScreenRect());
    }
    std::vector<std::pair<std::string, UiRect>> ranks;  // racers' labels drawn at least half opaque
    for (engine::Canvas* canvas : engine::Canvas::Shown()) {
      if (!canvas->worldSpace || canvas->Visibility() <= 0) continue;
      const auto* text = canvas->GetComponent<engine::Text>();
      if (text && text->GetAlpha() <= 0.01f) continue;
      ++labelsSeen;
      const UiRect label = canvas->GetComponent<engine::RectTransform>()->ScreenRect();
      if (canvas->slidesClear && text && text->GetAlpha() * canvas->Visibility() > 0.5f) ranks.emplace_back(text->text, Ink(label));
      for (const auto& [name, rect] : hud)
        if (Touch(label, rect))
          clashes.push_back((text ? text->text : canvas->GetObject().name) + " on " + name + " at frame " +
                            std::to_string(frame_));
    }
    // Two ranks that meet have a few frames for one to fade (it goes at RankLabels::kFadeOutPerSecond).
    bool stacked = false;
    for (size_t i = 0; i < ranks.size(); ++i)
      for (size_t j = i + 1; j < ranks.size(); ++j)
        if (Touch(ranks[i].second, ranks[j].second)) {
          stacked = true;
          if (++stackedFrames_ > kFadeFrames)
            clashes.push_back(ranks[i].first + " on " + ranks[j].first + " at frame " + std::to_string(frame_));
        }
    if (!stacked) stackedFrames_ = 0;
    ++frame_;
  }

 private:
  static constexpr int kFadeFrames = 8;
  int frame_ = 0;
  int stackedFrames_ = 0;
};

TEST(LabelsClearOfHudTest, NoLabelTouchesTheHudInASeededRace) {
  struct Size {
    int w, h;
    engine::SafeAreaInsets safe;
  };
  const Size sizes[] = {{540, 960, {}}, {1080, 2340, {0, 90, 0, 60}}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    engine::EngineConfig config;
    config.headless = config.noRender = true;
    config.fixedDt = 1.0 / 60;
    config.seed = 7;
    config.windowWidth = size.w;
    config.windowHeight = size.h;
    config.safeArea = size.safe;
    config.dataDir = testsupport::FreshDir("hud" + std::to_string(size.h));
    config.resourcesDir = FLUME_RESOURCES_DIR;
    engine::Engine eng(config);
    Autopilot autopilot(Autopilot::Strategy::AUTOPILOT);
    eng.AddInputSource(&autopilot);
    ASSERT_TRUE(BootGame(eng));
    auto* watch = eng.GetScene().CreateObject("HudWatch")->AddComponent<HudWatch>();
    auto* observer = eng.GetScene().CreateObject("RaceReport")->AddComponent<RaceReport>();
    observer->races = 1;  // quits on the result screen
    eng.Run();
    EXPECT_GT(watch->labelsSeen, 1000) << "labels showed through the race";
    for (size_t i = 0; i < watch->clashes.size() && i < 10; ++i) ADD_FAILURE() << watch->clashes[i];
    EXPECT_TRUE(watch->clashes.empty()) << watch->clashes.size() << " label frames on the HUD";
  }
}

}  // namespace
