// The UI as the game draws it: the UI pass runs as the renderer's overlay, over
// the 3D frame, always at the window's own resolution: a lower render resolution
// makes the 3D coarser, never the UI.

#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/loop/Application.h"
#include "engine/platform/Json.h"
#include "engine/resources/Template.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;
using testsupport::Image;

// A green band over the top half of the screen and a line of text below it.
const char* kCanvas = R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
  "children": [{"name": "Band", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Image", "color": [0, 1, 0, 1]}]},
   {"name": "Label", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.25], "sizeDelta": [0, 0]},
    {"type": "Text", "text": "LEVEL 12", "fontSize": 28, "color": [1, 1, 1, 1]}]}]})";

class UiOverlayTest : public testsupport::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    UiSystem& ui = InstallUi(*eng);
    renderer->AddOverlay([this, &ui](int width, int height) {
      overlaySizes.push_back({width, height});
      ui.Draw(width, height);
    });
    AddCamera({0, 0, 0}, {0, 0, 0});
    std::string error;
    const auto canvas = Template::Parse(kCanvas, "Canvas.json", error);
    ASSERT_TRUE(canvas) << error;
    canvas->Instantiate(scene());
  }
  Image Shown() {
    renderer->CaptureWindowNextFrame();
    eng->RunFrame();
    Image shown;
    shown.rgba = renderer->WindowPixels(shown.width, shown.height);
    return shown;
  }
  struct Size {
    int width, height;
  };
  std::vector<Size> overlaySizes;
};

TEST_F(UiOverlayTest, TheUiDrawsOverTheSceneAtAnyRenderScale) {
  AddMesh(Json{{"shape", "box"}, {"size", {8, 8, 1}}}, Colored("unlit", Color(1, 0, 0, 1)), {0, 0, 4});
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    RenderResolution::SetScale(scale);
    const Image img = Shown();
    ASSERT_EQ(img.width, 160);
    EXPECT_GT(img.Share(0, 0, 160, 118, testsupport::Greenish), 0.99) << "the band covers the box above";
    EXPECT_GT(img.Share(40, 122, 120, 180, testsupport::Reddish), 0.99) << "the box below";
  }
}

// The adaptive resolution's drop (the optimizer sets an exact size, each side rounded
// up) leaves the UI exactly as it was: drawn at the window's size, not scaled up.
TEST_F(UiOverlayTest, AfterAResolutionDropTheTextIsDrawnAtTheWindowsResolution) {
  const Image native = Shown();
  ASSERT_EQ(overlaySizes.back().width, 160);
  for (const auto& [w, h] : {std::pair{80, 120}, std::pair{64, 96}}) {
    SCOPED_TRACE(w);
    RenderResolution::SetSize(w, h);
    const Image dropped = Shown();
    ASSERT_EQ(renderer->TargetWidth(), w);
    EXPECT_EQ(overlaySizes.back().width, 160);
    EXPECT_EQ(overlaySizes.back().height, 240);
    ASSERT_EQ(dropped.rgba.size(), native.rgba.size());
    int differing = 0;
    for (size_t i = 0; i < native.rgba.size(); i += 4)
      for (size_t c = 0; c < 3; ++c)
        if (std::abs(native.rgba[i + c] - dropped.rgba[i + c]) > 2) {
          ++differing;
          break;
        }
    EXPECT_EQ(differing, 0) << "window pixels that differ from the full-resolution frame";
  }
}

}  // namespace
