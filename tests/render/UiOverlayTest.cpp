// The UI as the game draws it: the UI pass runs as the renderer's overlay, over
// the 3D frame and into the same target, at any render resolution.

#include <string>

#include "RenderFixture.h"
#include "engine/resources/Json.h"
#include "engine/resources/Template.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;
using testsupport::Image;

// A green band over the top half of the screen; the rest of the canvas is empty.
const char* kBand = R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
  "children": [{"name": "Band", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Image", "color": [0, 1, 0, 1]}]}]})";

class UiOverlayTest : public testsupport::RenderFixture, public ::testing::WithParamInterface<float> {};

TEST_P(UiOverlayTest, TheUiDrawsOverTheSceneInTheRenderTarget) {
  UiSystem& ui = InstallUi(*eng);
  renderer->AddOverlay([&ui](int width, int height) { ui.Draw(width, height); });
  renderer->SetRenderScale(GetParam());
  AddCamera({0, 0, 0}, {0, 0, 0});
  AddMesh(Json{{"shape", "box"}, {"size", {8, 8, 1}}}, Colored("unlit", Color(1, 0, 0, 1)), {0, 0, 4});
  std::string error;
  const auto band = Template::Parse(kBand, "Band.json", error);
  ASSERT_TRUE(band) << error;
  band->Instantiate(scene());

  const Image img = Frame();
  ASSERT_EQ(img.width, static_cast<int>(160 * GetParam()));
  const int w = img.width, h = img.height;
  EXPECT_GT(img.Share(0, 0, w, h / 2 - 2, testsupport::Greenish), 0.99) << "the band covers the box above";
  EXPECT_GT(img.Share(w / 4, h / 2 + 2, 3 * w / 4, 3 * h / 4, testsupport::Reddish), 0.99) << "the box below";
}

INSTANTIATE_TEST_SUITE_P(RenderScales, UiOverlayTest, ::testing::Values(1.0f, 0.5f));

}  // namespace
