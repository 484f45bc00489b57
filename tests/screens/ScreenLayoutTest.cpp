// Every screen, laid out by the game on a small, a middling, a full-HD and a tall
// notched phone: what a player reads (texts) and what a player taps (controls)
// never overlap one another and stay inside the safe area.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/GameBoot.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "ui/UIGameplay.h"
#include "ui/UIManager.h"
#include "ui/UILose.h"
#include "ui/UIPause.h"
#include "ui/UIWin.h"

namespace {

using engine::UiRect;

struct Item {
  std::string name;
  UiRect rect;
};

// A control stands for everything under it (its face, its label); a text stands for itself.
void Collect(engine::SceneObject& o, const std::string& path, std::vector<Item>& out) {
  if (!o.ActiveInHierarchy()) return;
  const std::string here = path + "/" + o.name;
  const auto* rt = o.GetComponent<engine::RectTransform>();
  if (rt && o.GetComponent<engine::Selectable>()) {
    out.push_back({here, rt->ScreenRect()});
    return;
  }
  if (const auto* text = o.GetComponent<engine::Text>(); rt && text && !text->text.empty())
    out.push_back({here, rt->ScreenRect()});
  for (engine::Transform* child : o.GetTransform().Children()) Collect(child->GetObject(), here, out);
}

bool Overlap(const UiRect& a, const UiRect& b) {
  constexpr float kSlack = 1;  // a shared edge is not an overlap
  return a.min.x + kSlack < b.max.x && b.min.x + kSlack < a.max.x && a.min.y + kSlack < b.max.y &&
         b.min.y + kSlack < a.max.y;
}

TEST(ScreenLayoutTest, NoScreenOverlapsOrLeavesTheSafeAreaOnAnyPhone) {
  struct Size {
    int w, h;
    engine::SafeAreaInsets safe;
  };
  const Size sizes[] = {{360, 640, {}}, {540, 960, {}}, {1080, 1920, {}}, {1080, 2340, {0, 90, 0, 60}}};
  for (const Size& size : sizes) {
    const std::string phone = std::to_string(size.w) + "x" + std::to_string(size.h);
    engine::EngineConfig config;
    config.headless = config.noRender = true;
    config.fixedDt = 1.0 / 60;
    config.windowWidth = size.w;
    config.windowHeight = size.h;
    config.safeArea = size.safe;
    config.dataDir = testsupport::FreshDir("layout" + phone);
    config.resourcesDir = FLUME_RESOURCES_DIR;
    engine::Engine eng(config);
    ASSERT_TRUE(BootGame(eng));
    UIManager* ui = nullptr;
    for (int i = 0; i < 600 && !(ui && ui->Booted()); ++i) {
      eng.RunFrames(1);
      ui = UIManager::Instance();
    }
    ASSERT_TRUE(ui && ui->Booted());
    eng.RunFrames(30);  // the loading screen has faded

    // The results as a new record shows them: one row marked, the callout up.
    auto record = [](auto& screen) {
      screen.newBest->GetObject().SetActive(true);
      screen.playersKill[0]->GetTransform().Parent()->GetObject().SetActive(true);
      screen.playersKill[0]->SetText("6");
    };
    record(*ui->uiWin);
    record(*ui->uiLose);
    engine::SceneObject* pause = &ui->uiGameplay->GetComponentInChildren<UIPause>(true)->GetObject();

    const std::pair<const char*, engine::SceneObject*> screens[] = {
        {"Loading", ui->loadingScreen.Get()}, {"MainMenu", ui->mainMenu.Get()}, {"Countdown", ui->countdown.Get()},
        {"Gameplay", ui->gameplay.Get()},     {"Pause", pause},                 {"Settings", ui->settings.Get()},
        {"Leave", ui->leave.Get()},           {"Win", ui->win.Get()},           {"Lose", ui->lose.Get()},
        {"Shop", ui->shop.Get()},             {"Tutorial", ui->tutorial.Get()}};
    std::vector<engine::SceneObject*> all;
    for (const auto& [name, o] : screens)
      if (o && o != pause) all.push_back(o);
    const float top = static_cast<float>(size.safe.top), bottom = static_cast<float>(size.h - size.safe.bottom);
    for (const auto& [name, screen] : screens) {
      SCOPED_TRACE(phone + " " + name);
      ASSERT_NE(screen, nullptr);
      for (engine::SceneObject* o : all) o->SetActive(false);
      if (screen == pause) ui->gameplay->SetActive(true);
      screen->SetActive(true);
      if (screen == ui->gameplay.Get()) pause->SetActive(false);
      eng.RunFrames(2);  // what a screen places itself (the countdown's marker) is in place
      engine::UiSystem::Current()->UpdateLayout();
      std::vector<Item> items;
      Collect(*screen, "", items);
      EXPECT_GE(items.size(), 1u);
      for (size_t i = 0; i < items.size(); ++i) {
        const UiRect& r = items[i].rect;
        EXPECT_TRUE(r.min.x >= -1 && r.max.x <= size.w + 1 && r.min.y >= top - 1 && r.max.y <= bottom + 1)
            << items[i].name << " leaves the safe area: " << r.min.x << "," << r.min.y << " " << r.max.x << ","
            << r.max.y;
        for (size_t j = i + 1; j < items.size(); ++j)
          EXPECT_FALSE(Overlap(r, items[j].rect)) << items[i].name << " overlaps " << items[j].name;
      }
      if (screen == pause) pause->SetActive(false);
    }
  }
}

}  // namespace
