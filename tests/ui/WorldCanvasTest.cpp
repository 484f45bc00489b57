// World-space canvases (the racers' rank labels): placed where the main camera
// sees their object, hidden behind it, and rebaked only when their size halves
// or doubles, however the distance changes frame to frame.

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

}  // namespace
