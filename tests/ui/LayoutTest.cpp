/*
 * Checks where anchored elements end up, in canvas units and in window pixels, and what the draw
 * list then holds. The tests build a screen from template JSON, trigger a layout or draw-list
 * build, and compare the result with numbers worked out from anchors, pivots and offsets. Canvas y
 * runs up from the bottom edge and window y down from the top, so an element's y values differ
 * between the two. Several tests share one screen, so changing an element there shifts the
 * expected numbers in more than one place.
 */
#include <cmath>

#include "UiFixture.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::RectTransform;
using engine::Vec2;
using uitest::Element;

// On a stretched axis sizeDelta is added to the span between the anchors: Band's -100 makes it 100
// units narrower than its parent. Backdrop has to stay the last sibling, as the draw order test
// relies on it.
const std::string kLayoutScreen = uitest::CanvasWith(
    Element("TopRight", R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-20, -30], "sizeDelta": [200, 100])",
            R"({"type": "Image"})") + "," +
    Element("Band", R"("anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 40], "sizeDelta": [-100, 150])",
            R"({"type": "Image"})",
            Element("Half", R"("anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0])", R"({"type": "Image"})")) + "," +
    Element("Backdrop", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "ignoreSafeArea": true)", R"({"type": "Image"})"));

struct WindowCase {
  int width, height;
  float scale;  // window pixels per canvas unit, width and height matched half-and-half
};

class LayoutTest : public uitest::UiFixture, public ::testing::WithParamInterface<WindowCase> {};

void ExpectRect(const engine::UiRect& r, Vec2 min, Vec2 max, float tolerance = 0.05f) {
  EXPECT_NEAR(r.min.x, min.x, tolerance);
  EXPECT_NEAR(r.min.y, min.y, tolerance);
  EXPECT_NEAR(r.max.x, max.x, tolerance);
  EXPECT_NEAR(r.max.y, max.y, tolerance);
}

TEST_P(LayoutTest, AnchorsPlaceElementsInCanvasUnitsAndWindowPixels) {
  const WindowCase c = GetParam();
  engine::Screen::SetSize(c.width, c.height);
  auto* root = Build(kLayoutScreen);
  ui->UpdateLayout();
  const auto* canvas = root->GetComponent<engine::Canvas>();
  ASSERT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
  // The canvas grows or shrinks with the window's shape: 1080x2400 at scale 1.118 is about 966 x
  // 2147 units, so expected edges are written relative to this size.
  const Vec2 size = Vec2(c.width, c.height) / c.scale;

  auto* topRight = FindComponent<RectTransform>(root, "TopRight");
  // The pivot is the top-right corner, which sits 20 left of and 30 below the canvas corner.
  // Taking off the 200 x 100 size gives the -220 and -130.
  ExpectRect(topRight->CanvasRect(), {size.x - 220, size.y - 130}, {size.x - 20, size.y - 30});
  // Window pixels run top-down.
  ExpectRect(topRight->ScreenRect(), Vec2(size.x - 220, 30) * c.scale, Vec2(size.x - 20, 130) * c.scale, 0.1f);

  ExpectRect(FindComponent<RectTransform>(root, "Band")->CanvasRect(), {50, 40}, {size.x - 50, 190});
  // Half ends at the middle of Band: 50 + (size.x - 100) / 2 = size.x / 2.
  ExpectRect(FindComponent<RectTransform>(root, "Half")->CanvasRect(), {50, 40}, {size.x * 0.5f, 190});
}

// The tall window has a width factor of 1 and a height factor of 1.25. Matching them half-and-half
// multiplies their square roots, hence sqrt(1.25), not the average 1.125.
INSTANTIATE_TEST_SUITE_P(Windows, LayoutTest,
                         ::testing::Values(WindowCase{540, 960, 0.5f}, WindowCase{1080, 1920, 1.0f},
                                           WindowCase{1080, 2400, std::sqrt(1.25f)}));

using LayoutRulesTest = uitest::UiFixture;

TEST_F(LayoutRulesTest, SafeAreaInsetsKeepChildrenInsideUnlessTheyIgnoreIt) {
  engine::Screen::SetSize(1080, 1920);
  engine::Canvas::SetSafeAreaInsets(0, 90, 0, 60);  // notch on top, home bar below
  auto* root = Build(kLayoutScreen);
  ui->UpdateLayout();
  // At scale 1 the safe area spans y 60 to 1830. TopRight hangs from its top, 1830 - 30 = 1800,
  // and Band stands on its bottom, 60 + 40 = 100.
  ExpectRect(FindComponent<RectTransform>(root, "TopRight")->CanvasRect(), {860, 1700}, {1060, 1800});
  ExpectRect(FindComponent<RectTransform>(root, "Band")->CanvasRect(), {50, 100}, {1030, 250});
  ExpectRect(FindComponent<RectTransform>(root, "Backdrop")->CanvasRect(), {0, 0}, {1080, 1920});
}

// The same notch simulated from the command line (--safe-area), then gone (a rotation).
TEST_F(LayoutRulesTest, TheScreensSafeAreaReachesTheCanvasFromTheFirstFrameAndOnEveryChange) {
  engine::EngineConfig config;
  config.safeArea = {0, 90, 0, 60};
  Boot(config);
  // Boot destroyed the engine that SetUp made, so the UI is installed again and the fixture's
  // pointer moved to the new one before use.
  ui = &engine::InstallUi(*engine);
  engine::Screen::SetSize(1080, 1920);
  auto* root = Build(kLayoutScreen);
  auto* topRight = FindComponent<RectTransform>(root, "TopRight");
  ui->UpdateLayout();
  ExpectRect(topRight->CanvasRect(), {860, 1700}, {1060, 1800});
  engine::Screen::SetSimulatedSafeArea({});
  // A whole frame runs here instead of a bare UpdateLayout, so the frame itself has to pass the
  // change on. The top edge then rises by the 90 notch units to 1920 - 30 = 1890.
  RunFrames(1);
  ExpectRect(topRight->CanvasRect(), {860, 1790}, {1060, 1890});
}

TEST_F(LayoutRulesTest, TransformOffsetScaleAndTweenSettersMoveTheElement) {
  engine::Screen::SetSize(1080, 1920);
  auto* root = Build(kLayoutScreen);
  auto* rt = FindComponent<RectTransform>(root, "TopRight");
  rt->SetAnchoredX(-100);
  rt->SetAnchoredY(-200);
  ui->UpdateLayout();
  ExpectRect(rt->CanvasRect(), {780, 1620}, {980, 1720});

  // Scale applies about the pivot (the top-right corner), so that corner stays put.
  rt->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  rt->GetTransform().SetLocalPosition({10, 0, 0});
  ui->UpdateLayout();
  // Halving about the corner (980, 1720) gives x 880 to 980 and y 1670 to 1720; the local position
  // then adds 10 to x, on top of the anchored offset.
  ExpectRect(rt->CanvasRect(), {890, 1670}, {990, 1720});
}

TEST_F(LayoutRulesTest, DrawOrderIsHierarchyOrderAndHiddenObjectsDrawNothing) {
  auto* root = Build(kLayoutScreen);
  ui->BuildDrawList();
  EXPECT_EQ(ui->DrawnLastFrame(), 4);
  const size_t perQuad = 4;
  const auto& first = ui->DrawList().vertices;
  ASSERT_EQ(first.size(), 4 * perQuad);
  // Backdrop is the last sibling: drawn last, on top.
  const auto backdrop = FindComponent<RectTransform>(root, "Backdrop");
  // Only Backdrop reaches the window's right edge: TopRight stops 20 units short and Band 50. The
  // last vertex therefore tells which element was drawn last.
  EXPECT_NEAR(first.back().position.x, backdrop->ScreenRect().max.x, 0.01f);

  Find(root, "Band")->SetActive(false);  // takes its child along
  ui->BuildDrawList();
  EXPECT_EQ(ui->DrawnLastFrame(), 2);

  backdrop->GetTransform().SetAsFirstSibling();
  Find(root, "Band")->SetActive(true);
  ui->BuildDrawList();
  // x 0 is just as telling for the first vertex, since Band starts 50 units in.
  EXPECT_NEAR(ui->DrawList().vertices.front().position.x, 0.0f, 0.01f);  // backdrop now first
  EXPECT_EQ(ui->DrawList().batches.size(), 1u) << "untextured shapes share the atlas: one draw";
}

TEST_F(LayoutRulesTest, GroupAlphaFadesASubtreeWithoutARebuild) {
  auto* root = Build(uitest::CanvasWith(Element("Panel", R"("sizeDelta": [100, 100])",
                                                R"({"type": "CanvasGroup", "alpha": 0.5}, {"type": "Image", "color": [1, 1, 1, 0.8]})",
                                                Element("Child", R"("sizeDelta": [10, 10])", R"({"type": "Image"})"))));
  ui->BuildDrawList();
  ASSERT_EQ(ui->DrawList().vertices.size(), 8u);
  // Panel's vertices come first: group 0.5 times its own 0.8 is 0.4. Child takes the group's 0.5
  // but not the 0.8 of its parent's image.
  EXPECT_FLOAT_EQ(ui->DrawList().vertices[0].color.a, 0.4f);
  EXPECT_FLOAT_EQ(ui->DrawList().vertices[4].color.a, 0.5f);

  FindComponent<engine::CanvasGroup>(root, "Panel")->alpha = 0;
  ui->BuildDrawList();
  // At alpha 0 the subtree adds no vertices, yet no element counts as rebuilt, so a fade costs no
  // new geometry.
  EXPECT_EQ(ui->RebuiltLastFrame(), 0);
  EXPECT_TRUE(ui->DrawList().vertices.empty());
}

}  // namespace
