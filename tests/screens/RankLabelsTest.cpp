// The racers' floating rank labels never pile into an unreadable stack: hidden
// behind the menu, faded with distance, and where two overlap on screen only
// the player's or the nearer one stays.

#include <set>

#include "ScreensFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "race/EnemyMovement.h"
#include "race/LevelController.h"
#include "race/PlayerMovement.h"
#include "race/RankLabels.h"
#include "ui/UICountdown.h"

namespace {

using engine::Vec3;
using Label = RankLabels::Label;

// A camera at the origin looking along +z, 60 degrees tall, on a 960-pixel view;
// labels a metre wide, as the level's are.
TEST(RankLabelTargets, OverlapsKeepOneLabelAndDistanceFadesThem) {
  engine::EngineConfig config;
  config.headless = config.noRender = true;
  config.dataDir = testsupport::FreshDir("data");
  config.resourcesDir = FLUME_RESOURCES_DIR;
  engine::Engine e(config);
  auto* cam = e.GetScene().CreateObject("Camera")->AddComponent<engine::Camera>();

  auto at = [](float x, float z, bool player = false, bool out = false) {
    return Label{Vec3(x, 0, z), {0.96f, 0.38f}, player, out};
  };
  struct Case {
    const char* what;
    std::vector<Label> labels;
    bool racing;
    std::vector<float> expected;  // -1: partly faded, strictly between 0 and 1
  };
  const std::vector<Case> cases = {
      {"side by side, all readable", {at(-0.9f, 8), at(0, 8), at(0.9f, 8)}, true, {1, 1, 1}},
      {"before the race nothing shows", {at(-0.9f, 8), at(0.9f, 8)}, false, {0, 0}},
      {"one racer behind another: the nearer stays", {at(0, 9), at(0.1f, 5)}, true, {0, 1}},
      {"three in a pile: one stays", {at(0, 6), at(0.05f, 6.2f), at(-0.05f, 6.1f)}, true, {1, 0, 0}},
      {"the player's label wins over a nearer bot", {at(0.1f, 4), at(0, 9, true)}, true, {0, 1}},
      {"a far label hides nothing", {at(0, 25), at(0, 9)}, true, {0, 1}},
      {"fading with distance", {at(0, 16), at(3, 11.9f)}, true, {-1, 1}},
      {"behind the camera", {at(0, -4)}, true, {0}},
      {"right by the lens: gone, and hides nothing behind it", {at(0, 1.5f), at(0.1f, 9)}, true, {0, 1}},
      // A metre apart up and down; the UI slid the higher one down off the HUD by about that much.
      {"one above another, apart", {at(0, 8), Label{Vec3(0, 1, 8.5f), {0.96f, 0.38f}}}, true, {1, 1}},
      {"slid onto another: the nearer stays", {at(0, 8), Label{Vec3(0, 1, 8.5f), {0.96f, 0.38f}, false, false, 98}},
       true, {1, 0}},
      {"a knocked-off bot's label goes and uncovers the one behind", {at(0, 5, false, true), at(0, 8)}, true, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> targets(c.labels.size(), -5);
    RankLabels::Targets(*cam, 960, c.labels, c.racing, targets);
    for (size_t i = 0; i < targets.size(); ++i) {
      if (c.expected[i] < 0) {
        EXPECT_GT(targets[i], 0.1f) << i;
        EXPECT_LT(targets[i], 0.9f) << i;
      } else {
        EXPECT_FLOAT_EQ(targets[i], c.expected[i]) << i;
      }
    }
  }
}

class RankLabelsInGameTest : public testsupport::ScreensTest {
 protected:
  std::vector<engine::Text*> Labels() const {
    std::vector<engine::Text*> texts{gm->levelController->player->position.Get()};
    for (const auto& bot : gm->levelController->enemies) texts.push_back(bot->position.Get());
    return texts;
  }
  /// Labels drawn at least half opaque whose text boxes cross on screen, where the UI
  /// draws them (slid clear of the HUD).
  int Overlapping() const {
    const engine::Camera* cam = engine::Camera::Main();
    std::vector<Vec3> shown;
    for (engine::Text* t : Labels())
      if (t->GetObject().ActiveInHierarchy() && t->GetAlpha() > 0.5f) {
        const auto* canvas = t->GetComponent<engine::Canvas>();
        const float slid = canvas ? canvas->Slid() : 0;
        shown.push_back(cam->WorldToScreenPoint(t->GetTransform().Position()) + Vec3(0, slid, 0));
      }
    // Each label's ink is as big as its own distance makes it.
    const float perMetreAtOne = 960 / (2 * std::tan(glm::radians(cam->fieldOfView) / 2));
    auto half = [&](const Vec3& s) { return engine::Vec2(0.48f, 0.19f) * (RankLabels::kInkShare * perMetreAtOne / s.z); };
    int n = 0;
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const engine::Vec2 reach = half(shown[i]) + half(shown[j]);
        n += std::fabs(shown[i].x - shown[j].x) < reach.x && std::fabs(shown[i].y - shown[j].y) < reach.y;
      }
    return n;
  }
};

TEST_F(RankLabelsInGameTest, HiddenBehindTheMenuAndNeverStackedInTheRace) {
  BootToMenu();
  RunSeconds(0.5);
  for (engine::Text* t : Labels()) EXPECT_FLOAT_EQ(t->GetAlpha(), 0) << "behind the menu: " << t->text;
  PlayToRace();
  EXPECT_EQ(gm->levelController->player->position->GetAlpha(), 1) << "the player's label shows from the start";
  int botsShown = 0;
  for (int second = 0; second < 12; ++second) {
    EXPECT_EQ(Overlapping(), 0) << "at " << second << " s";
    for (engine::Text* t : Labels()) botsShown += t != gm->levelController->player->position.Get() && t->GetAlpha() > 0.5f;
    RunSeconds(1);
  }
  // Bots' labels show too, not only the player's (fewer near the top, where they give way to the HUD).
  EXPECT_GE(botsShown, 4);
}

// Undrawn, as under the game's --no-render, the labels stand still: they neither
// float after their racers nor fade, and the rank on them still follows the race.
// The skins, which nothing but the drawing reads either, stay behind too.
TEST_F(RankLabelsInGameTest, UndrawnTheyStandStillAndStillTellTheRank) {
  engine::EngineConfig config;
  config.stillUndrawnEffects = true;
  Reboot(config);
  BootToMenu();
  PlayToRace();
  std::vector<Vec3> where;
  std::vector<float> alpha;
  for (engine::Text* t : Labels()) {
    where.push_back(t->GetTransform().Position());
    alpha.push_back(t->GetAlpha());
  }
  std::vector<Vec3> skins;
  for (const auto& bot : gm->levelController->enemies)
    if (bot && bot->followed) skins.push_back(bot->followed->Position());
  ASSERT_FALSE(skins.empty());
  const Vec3 start = gm->levelController->player->GetTransform().Position();
  RunSeconds(3);
  ASSERT_GT(glm::distance(gm->levelController->player->GetTransform().Position(), start), 5.0f) << "the race ran";
  const std::vector<engine::Text*> labels = Labels();
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(labels[i]->GetTransform().Position(), where[i]) << labels[i]->text;
    EXPECT_EQ(labels[i]->GetAlpha(), alpha[i]) << labels[i]->text;
  }
  EXPECT_EQ(ui->uiGameplay->position->text, gm->levelController->player->position->text);
  size_t i = 0;
  for (const auto& bot : gm->levelController->enemies)
    if (bot && bot->followed) {
      EXPECT_EQ(bot->followed->Position(), skins[i++]);
    }
}

// At GO every racer wears its own rank: the player's is worked out at once rather
// than left at 8th beside the last bot's.
TEST_F(RankLabelsInGameTest, NoTwoRacersShareARankAtTheStart) {
  BootToMenu();
  PlayToRace();
  RunFrames(2);
  std::set<std::string> ranks;
  for (engine::Text* t : Labels()) ranks.insert(t->text);
  EXPECT_EQ(ranks.size(), Labels().size());
  EXPECT_EQ(ui->uiGameplay->position->text, gm->levelController->player->position->text);
}

// The countdown points out the player's racer: "YOU" over its head, and gone with the countdown.
TEST_F(RankLabelsInGameTest, TheCountdownMarksThePlayer) {
  BootToMenu();
  Tap(ui->uiMenu->play.Get());
  RunSeconds(1);
  ASSERT_EQ(ui->currState, UISTATE::COUNTDOWN);
  engine::RectTransform* you = ui->countdown->GetComponentInChildren<UICountdown>()->you.Get();
  ASSERT_NE(you, nullptr);
  ASSERT_TRUE(you->GetObject().ActiveInHierarchy());
  const engine::Camera* cam = engine::Camera::Main();
  const Vec3 head = cam->WorldToScreenPoint(gm->levelController->player->GetTransform().Position() + Vec3(0, 0.7f, 0));
  const engine::UiRect r = you->ScreenRect();
  EXPECT_NEAR((r.min.x + r.max.x) / 2, head.x, 2) << "centred over the racer";
  EXPECT_NEAR(r.max.y, head.y, 4) << "its arrow's tip at the racer's head";
  RunSeconds(2.8);
  EXPECT_TRUE(gm->IsGameplay());
  EXPECT_FALSE(you->GetObject().ActiveInHierarchy()) << "gone once the race runs";
}

}  // namespace
