// World-space canvases (the racers' rank labels, the pads' marks): placed where
// the main camera sees their object, hidden behind it, rebaked only when their
// size halves or doubles, faded out close to the lens, kept off the screen
// elements that ask for it, and drawn under every screen.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

class WorldCanvasTest : public uitest::UiFixture {
 protected:
  SceneObject* label = nullptr;
  void SetUp() override {
    UiFixture::SetUp();
    auto* cam = scene().CreateObject("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->fieldOfView = 60;
    label = Build(R"({"name": "Label", "components": [
        {"type": "Canvas", "worldSpace": true, "worldUnit": 0.01},
        {"type": "RectTransform", "sizeDelta": [100, 40]},
        {"type": "Text", "text": "3RD", "fontSize": 30, "raycastTarget": false}]})");
  }
  Vec2 Centre() {
    const UiRect r = label->GetComponent<RectTransform>()->ScreenRect();
    return (r.min + r.max) * 0.5f;
  }
};

TEST_F(WorldCanvasTest, FollowsItsObjectThroughTheCamera) {
  label->GetTransform().SetPosition({0, 0, 10});
  ui->BuildDrawList();
  EXPECT_NEAR(Centre().x, 270, 1);
  EXPECT_NEAR(Centre().y, 480, 1);
  const float nearWidth = label->GetComponent<RectTransform>()->ScreenRect().Size().x;
  label->GetTransform().SetPosition({0, 0, 20});
  ui->BuildDrawList();
  EXPECT_NEAR(label->GetComponent<RectTransform>()->ScreenRect().Size().x, nearWidth / 2, 1) << "half as big at twice the distance";

  label->GetTransform().SetPosition({0, 0, -5});  // behind the camera: not drawn
  const auto& list = ui->BuildDrawList();
  EXPECT_TRUE(list.vertices.empty());
}

TEST_F(WorldCanvasTest, RebakesOnlyWhenTheSizeHalvesOrDoubles) {
  int rebuilds = 0;
  for (int i = 0; i < 60; ++i) {
    label->GetTransform().SetPosition({0, 0, 8.0f + i * 0.05f});  // drifting away, a little each frame
    ui->BuildDrawList();
    rebuilds += ui->RebuiltLastFrame();
  }
  EXPECT_LE(rebuilds, 2);
  label->GetTransform().SetPosition({0, 0, 0.3f});  // past the lens: capped, not baked huge
  ui->BuildDrawList();
  EXPECT_LE(label->GetComponent<Canvas>()->BakeScale(), 1.0f);
}

// A screen canvas with a band across the window's middle (window y 440..520) that
// world labels keep off, and a world label straight ahead, right over it.
class KeepClearTest : public WorldCanvasTest {
 protected:
  SceneObject* band = nullptr;
  void SetUp() override {
    WorldCanvasTest::SetUp();
    SceneObject* screen = Build(R"({"name": "Hud", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
        "children": [{"name": "Band", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "sizeDelta": [0, 160],
           "keepWorldClear": true},
          {"type": "Image", "color": "#0000FF", "raycastTarget": false}]}]})");
    band = Find(screen, "Band");
    label->GetTransform().SetPosition({0, 0, 10});
  }
  static bool Touch(const UiRect& a, const UiRect& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
  }
  UiRect LabelRect() const { return label->GetComponent<RectTransform>()->ScreenRect(); }
  UiRect BandRect() const { return band->GetComponent<RectTransform>()->ScreenRect(); }
};

TEST_F(KeepClearTest, ALabelSlidesOffTheBandOrFadesWhereItMayNotMove) {
  label->GetComponent<Canvas>()->slidesClear = true;
  ui->BuildDrawList();
  EXPECT_FALSE(Touch(LabelRect(), BandRect())) << "slid clear";
  EXPECT_NEAR(LabelRect().Center().x, 270, 1) << "only up or down";
  EXPECT_FLOAT_EQ(label->GetComponent<Canvas>()->Visibility(), 1);
  const float centreY = LabelRect().Center().y;
  EXPECT_NEAR(label->GetComponent<Canvas>()->Slid(), centreY - 480, 1) << "it says how far it went";

  // A mark that stays where it is (a pad's) fades out instead, and draws nothing.
  label->GetComponent<Canvas>()->slidesClear = false;
  const size_t bandOnly = [&] {
    label->SetActive(false);
    const size_t n = ui->BuildDrawList().vertices.size();
    label->SetActive(true);
    return n;
  }();
  EXPECT_EQ(ui->BuildDrawList().vertices.size(), bandOnly);
  EXPECT_FLOAT_EQ(label->GetComponent<Canvas>()->Visibility(), 0);
  // Well away from the band it shows in full.
  label->GetTransform().SetPosition({0, 3, 10});
  ui->BuildDrawList();
  EXPECT_FLOAT_EQ(label->GetComponent<Canvas>()->Visibility(), 1);
}

TEST_F(KeepClearTest, NearTheLensALabelFadesOut) {
  band->SetActive(false);
  const Vec2 fade = Canvas::kNearFade;
  const std::pair<float, float> cases[] = {{fade.x * 0.5f, 0}, {fade.x, 0}, {(fade.x + fade.y) / 2, 0.5f}, {fade.y, 1}, {10, 1}};
  for (const auto& [depth, visibility] : cases) {
    label->GetTransform().SetPosition({0, 0, depth});
    ui->BuildDrawList();
    EXPECT_NEAR(label->GetComponent<Canvas>()->Visibility(), visibility, 0.01f) << depth << " m";
  }
}

TEST_F(KeepClearTest, WorldLabelsDrawUnderEveryScreen) {
  // The label is shown after the screen, yet draws first: the band's blue comes last.
  label->SetActive(false);
  label->SetActive(true);
  label->GetTransform().SetPosition({0, 3, 10});
  const UiDrawList& list = ui->BuildDrawList();
  ASSERT_GE(list.vertices.size(), 8u);
  const Color first = list.vertices.front().color, last = list.vertices.back().color;
  EXPECT_GT(first.r, 0.9f) << "the white label first";
  EXPECT_LT(last.r, 0.1f) << "the blue band last";
  EXPECT_GT(last.b, 0.9f) << "the blue band last";
}

}  // namespace
