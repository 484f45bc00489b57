/*
 * Drives UI elements with tweens and an Animator, then checks both the component values and what
 * the UI draws from them. Each test builds a canvas from JSON, starts its motion, steps time with
 * RunSeconds and compares values part way through; most look again once the motion is over.
 * DrawnLastFrame and RebuiltLastFrame describe the latest BuildDrawList, so that call comes first
 * wherever they are read. Half-way checks allow a tolerance because time moves in frames, while
 * end values are compared as exact floats.
 */
#include <algorithm>

#include "UiFixture.h"
#include "engine/anim/Animator.h"
#include "engine/loop/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTweens.h"

namespace {

using engine::Vec2;
using uitest::Element;

// The UI with tweens and animation, as the game's screens run.
class UiTweenTest : public uitest::UiFixture {
 protected:
  // The base SetUp has to run first, because the installs dereference engine. All of this is done
  // before a test body calls Build, whose JSON may name an Animator.
  void SetUp() override {
    UiFixture::SetUp();
    engine::InstallTweens(*engine);
    engine::InstallAnimation(*engine);
    engine::RegisterAnimationComponents();
  }
};

TEST_F(UiTweenTest, AlphaTweensFadeImagesAndTextsWithoutRebuildingThem) {
  auto* root = Build(uitest::CanvasWith(
      Element("Wipe", R"("anchoredPosition": [-300, 0], "sizeDelta": [200, 200])", R"({"type": "Image"})") + "," +
      Element("Title", R"("anchoredPosition": [300, 0], "sizeDelta": [400, 200])",
              R"({"type": "Text", "text": "I", "outlineWidth": 6, "outlineColor": [0, 0, 0, 1]})")));
  auto* image = FindComponent<engine::Image>(root, "Wipe");
  auto* text = FindComponent<engine::Text>(root, "Title");
  image->SetAlpha(0);
  ui->BuildDrawList();
  EXPECT_EQ(ui->DrawnLastFrame(), 1) << "a transparent image draws nothing";

  // Real time: the game fades screens while it is paused.
  engine::Time::SetTimeScale(0);
  // SetUpdate(true) puts the tween on unscaled time; without it the zero time scale above would
  // hold the fade at its start. Half way through, the image is at 0 + 1 * 0.5 = 0.5 and the text
  // at 1 - 0.5 * 0.5 = 0.75.
  engine::Tweens::AlphaTo(*image, 1, 0.5f).SetUpdate(true).SetEase(engine::Ease::Linear);
  engine::Tweens::AlphaTo(*text, 0.5f, 0.5f).SetUpdate(true).SetEase(engine::Ease::Linear);
  RunSeconds(0.25);
  EXPECT_NEAR(image->GetAlpha(), 0.5f, 0.05f);
  EXPECT_NEAR(text->GetAlpha(), 0.75f, 0.05f);
  ui->BuildDrawList();
  EXPECT_EQ(ui->RebuiltLastFrame(), 0) << "a fade is applied at draw time";
  EXPECT_NEAR(ui->DrawList().vertices[0].color.a, image->GetAlpha(), 1e-4);
  // Every vertex of the label, its outline included, fades with it.
  float highest = 0;
  // The image is the first sibling and its quad takes vertices 0 to 3, so the label starts at 4.
  // Taking the maximum means one outline vertex left at full alpha would push the result to 1 and
  // fail.
  for (size_t i = 4; i < ui->DrawList().vertices.size(); ++i)
    highest = std::max(highest, ui->DrawList().vertices[i].color.a);
  EXPECT_NEAR(highest, text->GetAlpha(), 1e-4);

  // Brings the total to 0.75 s, past the 0.5 s duration, so both fades must rest exactly on their
  // targets.
  RunSeconds(0.5);
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);
  EXPECT_FLOAT_EQ(text->color.a, 0.5f);
  // The time scale is static state, not part of this test's objects, so it is put back for
  // whatever runs next.
  engine::Time::SetTimeScale(1);
}

TEST_F(UiTweenTest, AFadedOutGroupDrawsNothingButCatchesTouchesUntilItStopsBlocking) {
  auto* root = Build(uitest::CanvasWith(
      Element("Under", R"("sizeDelta": [400, 400])", R"({"type": "Image"}, {"type": "Button"})") + "," +
      Element("Screen", R"("sizeDelta": [400, 400])", R"({"type": "CanvasGroup"})",
              Element("Panel", R"("sizeDelta": [400, 400])", R"({"type": "Image"})"))));
  int clicks = 0;
  FindComponent<engine::Button>(root, "Under")->onClick.AddListener([&] { ++clicks; });
  auto* group = FindComponent<engine::CanvasGroup>(root, "Screen");
  engine::Tweens::AlphaTo(*group, 0, 0.2f);
  RunSeconds(0.3);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  ui->BuildDrawList();
  EXPECT_EQ(ui->DrawnLastFrame(), 1) << "only the button under the faded screen";

  // Screen's panel and Under are both centred and the same size, so the window's middle lies over
  // both and the later sibling, the panel, is hit first.
  Tap({270, 480});
  EXPECT_EQ(clicks, 0) << "a screen faded out still holds its touches";
  // Alpha stays at 0, so the second tap getting through is down to this flag alone.
  group->blocksRaycasts = false;
  Tap({270, 480});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTweenTest, AnAnimationAlphaTrackFadesTheGroupBeforeTheObjectsOwnImage) {
  auto* root = Build(uitest::CanvasWith(R"({"name": "Popup", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "Image"}, {"type": "CanvasGroup"},
      {"type": "Animator", "defaultState": "In", "states": [{"name": "In", "tracks": [
        {"property": "alpha", "keys": [[0, 0], [1, 1]]},
        {"path": "Icon", "property": "alpha", "keys": [[0, 1], [1, 0]]}]}]}],
    "children": [)" + Element("Icon", R"("sizeDelta": [50, 50])", R"({"type": "Image"})") + "]}"));
  RunSeconds(0.5);
  EXPECT_NEAR(FindComponent<engine::CanvasGroup>(root, "Popup")->alpha, 0.5f, 0.05f);
  // The track must write to the group only. If it also wrote to the image, the popup would be
  // dimmed twice, to about 0.5 * 0.5 = 0.25. Icon has no group, so its track lands on the image's
  // own colour.
  EXPECT_FLOAT_EQ(FindComponent<engine::Image>(root, "Popup")->color.a, 1.0f);
  EXPECT_NEAR(FindComponent<engine::Image>(root, "Icon")->color.a, 0.5f, 0.05f);
}

TEST_F(UiTweenTest, AnchoredXAndSliderTweensMoveOnlyTheirValue) {
  auto* root = Build(uitest::CanvasWith(
      Element("Panel", R"("anchoredPosition": [-1080, 40], "sizeDelta": [100, 100])", R"({"type": "Image"})") + "," +
      Element("Bar", R"("sizeDelta": [800, 80])", R"({"type": "Image"}, {"type": "Slider", "minValue": 0, "maxValue": 10})")));
  auto* panel = FindComponent<engine::RectTransform>(root, "Panel");
  auto* bar = FindComponent<engine::Slider>(root, "Bar");
  std::vector<float> values;
  bar->onValueChanged.AddListener([&](float v) { values.push_back(v); });

  engine::UiTweens::AnchoredXTo(*panel, 0, 0.5f).SetEase(engine::Ease::Linear);
  engine::UiTweens::SliderValueTo(*bar, 25, 0.5f).SetEase(engine::Ease::Linear);  // past the range
  RunSeconds(0.25);
  // The tween has to write x alone on each step: if it wrote back the whole position it started
  // with, y would return to 40.
  panel->anchoredPosition.y = 80;  // another writer owns y meanwhile
  // From -1080 to 0 in 0.5 s is 2160 units a second, so the tolerance of 20 units is about 9 ms of
  // travel.
  EXPECT_NEAR(panel->anchoredPosition.x, -540, 20);
  EXPECT_FLOAT_EQ(bar->Value(), 10.0f) << "half way to 25 is already past the end";
  RunSeconds(0.5);
  EXPECT_FLOAT_EQ(panel->anchoredPosition.x, 0);
  EXPECT_FLOAT_EQ(panel->anchoredPosition.y, 80);
  EXPECT_FLOAT_EQ(bar->value, 10.0f);
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back(), 10.0f);
  // The tween passes 10 after about 0.2 s and goes on asking for more, up to 25. Each later step
  // clamps to the same 10, which must not count as a change.
  EXPECT_EQ(std::count(values.begin(), values.end(), 10.0f), 1) << "the clamped end is reported once";

  // Tweens of a destroyed element die with it.
  engine::UiTweens::AnchoredXTo(*panel, 500, 0.5f);
  scene().Destroy(Find(root, "Panel"));
  RunSeconds(0.6);
  EXPECT_EQ(engine::Tweens::Count(), 0);
}

// A switch whose knob slides and whose on-image fades by tween, as the game's
// settings do: the switch holds no refs to them, and layout must leave them be.
TEST_F(UiTweenTest, ASwitchWithoutVisualRefsLeavesItsTweenedKnobAndOnImageAlone) {
  auto* root = Build(uitest::CanvasWith(
      Element("Switch", R"("sizeDelta": [200, 100])", R"({"type": "Image"}, {"type": "Toggle", "isOn": true})",
              Element("On", R"("sizeDelta": [200, 100])", R"({"type": "Image", "raycastTarget": false})") + "," +
                  Element("Knob", R"("anchoredPosition": [50, 0], "sizeDelta": [80, 80])",
                          R"({"type": "Image", "raycastTarget": false})"))));
  auto* toggle = FindComponent<engine::Toggle>(root, "Switch");
  auto* on = FindComponent<engine::Image>(root, "On");
  auto* knob = FindComponent<engine::RectTransform>(root, "Knob");
  // This listener is the only link between the switch and its visuals. Switching off takes the
  // knob from 50 to -50 and the on-image from 1 to 0, so half way they are at 0 and 0.5.
  toggle->onValueChanged.AddListener([&](bool isOn) {
    engine::UiTweens::AnchoredXTo(*knob, isOn ? 50 : -50, 0.2f).SetEase(engine::Ease::Linear);
    engine::Tweens::AlphaTo(*on, isOn ? 1 : 0, 0.2f).SetEase(engine::Ease::Linear);
  });
  // The on-image covers this point but is no raycast target, so the tap reaches the switch's own
  // image.
  Tap({270, 480});
  ASSERT_FALSE(toggle->isOn);
  RunSeconds(0.1);
  EXPECT_NEAR(knob->anchoredPosition.x, 0, 10) << "half way";
  EXPECT_NEAR(on->color.a, 0.5f, 0.1f);
  // Tint is separate from color: the tween has color.a near 0.5 here, while a toggle hiding its
  // graphic would show up in the tint.
  EXPECT_FLOAT_EQ(on->Tint().a, 1.0f) << "the switch does not hide an image it was not given";
  RunSeconds(0.5);  // many layouts after the tweens ended
  EXPECT_FLOAT_EQ(knob->anchoredPosition.x, -50);
  EXPECT_FLOAT_EQ(on->color.a, 0);
  ui->BuildDrawList();
  EXPECT_EQ(ui->DrawnLastFrame(), 2) << "the switch and its knob; the faded on-image draws nothing";
}

}  // namespace
