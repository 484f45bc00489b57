// A run that draws nothing lays the UI out only when something reads it (a
// rectangle, a hit test, a control's say, a canvas's scale) or a screen comes
// or goes; a drawn run lays out every frame as before.

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::RectTransform;
using engine::Vec2;
using uitest::Element;

const std::string kScreen = uitest::CanvasWith(
    Element("Play", R"("sizeDelta": [400, 200])", R"({"type": "Image"}, {"type": "Button"})") + "," +
    Element("Bar", R"("anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 100])",
            R"({"type": "Image", "raycastTarget": false})"));

class UndrawnLayoutTest : public uitest::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    root = Build(kScreen);
    play = FindComponent<engine::Button>(root, "Play");
    bar = FindComponent<RectTransform>(root, "Bar");
    play->onClick.AddListener([this] { ++clicks; });
  }
  engine::SceneObject* root = nullptr;
  engine::Button* play = nullptr;
  RectTransform* bar = nullptr;
  int clicks = 0;
};

TEST_F(UndrawnLayoutTest, FramesLayOutOnlyWhenAScreenChangesOrSomethingReadsTheLayout) {
  ASSERT_TRUE(engine->Config().noRender);
  RunFrames(1);  // the screen came: laid out at once
  const uint64_t shown = ui->LayoutPasses();
  EXPECT_GE(shown, 1u);
  RunFrames(5);
  EXPECT_EQ(ui->LayoutPasses(), shown) << "frames that nothing reads must not lay out";

  // A read after a change sees the change, and one pass serves every read of the frame.
  bar->sizeDelta.y = 300;
  EXPECT_NEAR(bar->CanvasRect().Size().y, 300, 0.01f);
  EXPECT_NEAR(bar->ScreenRect().Size().y, 150, 0.01f);  // half a pixel per unit at 540x960
  EXPECT_EQ(ui->LayoutPasses(), shown + 1);

  // A group switching the button off is heard when it is asked.
  RunFrames(1);
  auto* group = root->AddComponent<engine::CanvasGroup>();
  group->interactable = false;
  EXPECT_FALSE(play->IsInteractable());
  group->interactable = true;
  RunFrames(1);
  EXPECT_TRUE(play->IsInteractable());

  // A tap finds the button where the layout puts it.
  const Vec2 at = play->GetComponent<RectTransform>()->ScreenRect().Center();
  Tap(at);
  EXPECT_EQ(clicks, 1);

  // Hiding the screen and showing it again lays out on the frame it comes back.
  root->SetActive(false);
  RunFrames(1);
  const uint64_t hidden = ui->LayoutPasses();
  root->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(ui->LayoutPasses(), hidden + 1);
}

TEST_F(UndrawnLayoutTest, ADrawnRunLaysOutEveryFrame) {
  engine::EngineConfig config;
  config.screenshotDir = testsupport::FreshDir("drawn-layout");  // a run that keeps shots draws
  Boot(config);
  ASSERT_FALSE(engine->Config().noRender);
  ui = &engine::InstallUi(*engine);
  Build(kScreen);
  RunFrames(1);
  const uint64_t first = ui->LayoutPasses();
  RunFrames(4);
  EXPECT_GE(ui->LayoutPasses(), first + 4);
}

}  // namespace
