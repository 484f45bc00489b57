/*
 * Checks a toggle, a slider and an input field, driven both through their setters and by simulated
 * touches and keys. The fixture builds one screen from template JSON and hooks a listener to each
 * control, so its vectors hold the notified values in order. Comparing whole lists catches a
 * surplus report as well as a missing one. Touch points are window pixels while the template uses
 * canvas units, so moving an element there means working out its points again.
 */
#include "UiFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

using engine::Vec2;
using uitest::Element;

// Each "ref" names the "id" of a child, which is how a control finds the graphic it drives. Those
// children have raycastTarget off, leaving the control's own Image to catch the touch.
const std::string kControlsScreen = uitest::CanvasWith(
    Element("Switch", R"("anchoredPosition": [0, 600], "sizeDelta": [200, 100])",
            R"({"type": "Image"}, {"type": "Toggle", "isOn": true, "graphic": {"ref": "on"}, "handle": {"ref": "knob"}, "handleOnX": 50, "handleOffX": -50})",
            R"({"name": "On", "id": "on", "components": [{"type": "RectTransform"}, {"type": "Image", "raycastTarget": false}]},
               {"name": "Knob", "id": "knob", "components": [{"type": "RectTransform"}, {"type": "Image", "raycastTarget": false}]})") + "," +
    Element("Slider", R"("sizeDelta": [800, 80])",
            R"({"type": "Image"}, {"type": "Slider", "minValue": 2, "maxValue": 10, "value": 50, "fillRect": {"ref": "fill"}})",
            R"({"name": "Fill", "id": "fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image", "raycastTarget": false}]})") + "," +
    Element("Name", R"("anchoredPosition": [0, -600], "sizeDelta": [800, 120])",
            R"({"type": "Image"}, {"type": "InputField", "text": "Bob", "characterLimit": 8, "textComponent": {"ref": "label"}})",
            R"({"name": "Label", "id": "label", "components": [{"type": "RectTransform"}, {"type": "Text", "raycastTarget": false}]})"));

class ControlsTest : public uitest::UiFixture {
 protected:
  // The listeners go on after Build, so the vectors start with the first change after loading. The
  // closing frame gives the screen a layout before a test touches it.
  void SetUp() override {
    UiFixture::SetUp();
    root = Build(kControlsScreen);
    toggle = FindComponent<engine::Toggle>(root, "Switch");
    slider = FindComponent<engine::Slider>(root, "Slider");
    field = FindComponent<engine::InputField>(root, "Name");
    toggle->onValueChanged.AddListener([this](bool on) { switches.push_back(on); });
    slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
    field->onValueChanged.AddListener([this](const std::string& t) { texts.push_back(t); });
    RunFrames(1);
  }
  engine::SceneObject* root = nullptr;
  engine::Toggle* toggle = nullptr;
  engine::Slider* slider = nullptr;
  engine::InputField* field = nullptr;
  std::vector<bool> switches;
  std::vector<float> values;
  std::vector<std::string> texts;
};

// Window pixels at 540x960: the switch is centred at (270, 180), the field at (270, 780).
const Vec2 kSwitch{270, 180};
// Canvas y runs up and window y down: at scale 0.5 the field's -600 becomes 480 + 300 = 780.
const Vec2 kField{270, 780};

TEST_F(ControlsTest, SwitchHandlersRunOnChangeOnly) {
  toggle->SetIsOn(true);  // already on
  toggle->SetIsOnWithoutNotify(false);
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_TRUE(switches.empty());
  toggle->SetIsOn(true);
  toggle->SetIsOn(true);
  Tap(kSwitch);
  Tap(kSwitch);
  // The silent switch to off makes the next SetIsOn(true) a real change, and its repeat adds
  // nothing. The two taps then give false and true.
  EXPECT_EQ(switches, (std::vector<bool>{true, false, true}));
  // Visuals follow every change, notified or not.
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FLOAT_EQ(FindComponent<engine::Graphic>(root, "On")->Tint().a, 0.0f);
  EXPECT_FLOAT_EQ(FindComponent<engine::RectTransform>(root, "Knob")->anchoredPosition.x, -50.0f);
}

TEST_F(ControlsTest, SliderClampsToItsRangeAndNotifiesChangesOnly) {
  // The template's 50 is outside 2..10.
  EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
  struct Case {
    float set, expected;
  } cases[] = {{-5, 2}, {7.5f, 7.5f}, {7.5f, 7.5f}, {1e9f, 10}, {NAN, 2}};
  for (const Case& c : cases) {
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->Value(), c.expected) << c.set;
  }
  // Five calls leave four entries, as the second 7.5 changes nothing. NAN lands on the minimum,
  // and the clamp of the template's 50 to 10 left no entry here.
  EXPECT_EQ(values, (std::vector<float>{2, 7.5f, 10, 2}));
  slider->SetValue(6);
  // The fill's right anchor is the value's share of the range: (6 - 2) / (10 - 2) = 0.5.
  EXPECT_FLOAT_EQ(FindComponent<engine::RectTransform>(root, "Fill")->anchorMax.x, 0.5f);
  slider->maxValue = 4;  // a narrower range clamps at the next layout
  RunFrames(1);
  EXPECT_FLOAT_EQ(slider->value, 4.0f);
  // Dragging to the slider's right quarter (window x 270 + 100) sets the value there.
  slider->maxValue = 10;
  Press({370, 480});
  // The slider is 400 pixels wide, from x 70 to 470, so x 370 is 0.75 along: 2 + 0.75 * 8 = 8.
  EXPECT_NEAR(slider->Value(), 8.0f, 0.05f);
  // x 0 lies left of the slider; the held drag still counts and clamps to the minimum.
  Drag({0, 480});
  Release({0, 480});
  EXPECT_FLOAT_EQ(slider->Value(), 2.0f);
}

TEST_F(ControlsTest, InputFieldCutsAtItsLimitAndReportsEveryChange) {
  field->SetText("Bob");  // unchanged: nothing to report
  Tap(kField);
  ASSERT_TRUE(field->IsFocused());
  Type("by");
  Key(engine::Key::Backspace);
  // "Bobb" leaves room for four of the seven under the limit of 8.
  Type("ééééééé");  // multi-byte characters count once each
  Key(engine::Key::Return);
  EXPECT_FALSE(field->IsFocused());
  Type("ignored");  // typing after the edit ended changes nothing
  field->SetText("ABCDEFGHIJK");
  field->text = "direct";  // written by code without the setter
  RunFrames(1);
  // One Type call makes one report, however many characters it adds. The direct write to text is
  // reported as well, by the frame that follows it.
  EXPECT_EQ(texts, (std::vector<std::string>{"Bobby", "Bobb", "Bobbéééé", "ABCDEFGH", "direct"}));
  EXPECT_EQ(FindComponent<engine::Text>(root, "Label")->text, "direct");
  field->characterLimit = 3;
  RunFrames(1);
  EXPECT_EQ(field->text, "dir");
  EXPECT_EQ(texts.back(), "dir");
}

TEST_F(ControlsTest, APressElsewhereEndsTheEdit) {
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
  Tap(kField);
  Type("!");
  // No control lies at this point, so losing the focus does not depend on another one taking it.
  Tap({10, 10});
  EXPECT_FALSE(field->IsFocused());
  Type("?");
  EXPECT_EQ(field->text, "Bob!");
  EXPECT_EQ(ended, std::vector<std::string>{"Bob!"});
}

}  // namespace
