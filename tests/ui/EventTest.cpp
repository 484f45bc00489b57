#include "UiFixture.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputBlocker.h"
#include "engine/ui/RectMask.h"

namespace {

using engine::Vec2;
using uitest::Element;

// Two overlapping buttons (Front drawn after Back), a full-screen blocker that
// starts hidden, and a plain panel that is a raycast target with no control.
const std::string kEventScreen = uitest::CanvasWith(
    Element("Back", R"("sizeDelta": [400, 400])", R"({"type": "Image"}, {"type": "Button"})") + "," +
    Element("Front", R"("anchoredPosition": [100, 0], "sizeDelta": [400, 400])", R"({"type": "Image"}, {"type": "Button"})",
            Element("Label", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])", R"({"type": "Image"})")) + "," +
    Element("Panel", R"("anchoredPosition": [0, -700], "sizeDelta": [600, 200])", R"({"type": "Image"})") + "," +
    Element("Blocker", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "ignoreSafeArea": true)",
            R"({"type": "InputBlocker"})", "", false));

class EventTest : public uitest::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    root = Build(kEventScreen);
    for (const char* name : {"Back", "Front"})
      FindComponent<engine::Button>(root, name)->onClick.AddListener([this, name] { clicks.push_back(name); });
    RunFrames(1);
  }
  engine::SceneObject* root = nullptr;
  std::vector<std::string> clicks;
};

// Window pixels at 540x960 (canvas scale 0.5): the centre is (270, 480).
const Vec2 kOverlap{300, 480};   // under both buttons
const Vec2 kBackOnly{200, 480};  // Back only (Front starts at x 220)

TEST_F(EventTest, AClickReachesTheTopmostTargetOnly) {
  Tap(kOverlap);
  Tap(kBackOnly);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back"}));
  // The label is Front's child: hits on it still go to Front's button.
  EXPECT_EQ(ui->Raycast(kOverlap), FindComponent<engine::Graphic>(root, "Label"));
}

TEST_F(EventTest, ABlockerSwallowsEveryTouchAndAHiddenOneNone) {
  Find(root, "Blocker")->SetActive(true);
  Tap(kOverlap);
  Tap(kBackOnly);
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(ui->IsPointerOverUi());
  Find(root, "Blocker")->SetActive(false);
  Tap(kBackOnly);
  EXPECT_EQ(clicks, std::vector<std::string>{"Back"});
}

TEST_F(EventTest, HiddenDisabledOrNonBlockingTargetsReceiveNothing) {
  Find(root, "Front")->SetActive(false);
  Tap(kOverlap);
  EXPECT_EQ(clicks, std::vector<std::string>{"Back"});
  Find(root, "Back")->GetComponent<engine::Button>()->interactable = false;
  Tap(kOverlap);  // a target that is not interactable still catches the touch
  EXPECT_EQ(clicks.size(), 1u);
  Find(root, "Front")->SetActive(true);
  auto* group = Find(root, "Front")->AddComponent<engine::CanvasGroup>();
  group->blocksRaycasts = false;
  Find(root, "Back")->GetComponent<engine::Button>()->interactable = true;
  Tap(kOverlap);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Back", "Back"}));
}

TEST_F(EventTest, TouchesOutsideAMaskMissWhatItClipsAway) {
  // Back shrunk to a 100-unit mask (window x 245..295) holding Front, which would span
  // x 220..420: Front's label answers inside the mask and nowhere else.
  auto* mask = Find(root, "Back");
  mask->AddComponent<engine::RectMask>();
  mask->GetComponent<engine::RectTransform>()->sizeDelta = {100, 400};
  Find(root, "Front")->GetTransform().SetParent(&mask->GetTransform(), false);
  RunFrames(1);
  EXPECT_EQ(ui->Raycast(Vec2(260, 480)), FindComponent<engine::Graphic>(root, "Label")) << "inside the mask";
  EXPECT_EQ(ui->Raycast(Vec2(300, 480)), nullptr) << "outside the mask";
  EXPECT_EQ(ui->Raycast(Vec2(230, 480)), nullptr) << "outside the mask";
}

TEST_F(EventTest, AClickNeedsPressAndReleaseOverTheSameControl) {
  Press(kOverlap);
  Release({270, 100});  // released off the button
  Press({270, 100});
  Release(kOverlap);  // pressed elsewhere
  EXPECT_TRUE(clicks.empty());
  Tap({270, 830});  // the panel swallows, nothing clicks
  EXPECT_TRUE(clicks.empty());
  // Pressed and released in one frame still clicks.
  Frame([](engine::InputState& in) {
    in.FeedPointerDown(kBackOnly);
    in.FeedPointerUp(kBackOnly);
  });
  EXPECT_EQ(clicks, std::vector<std::string>{"Back"});
}

TEST_F(EventTest, PressFeedbackShowsWhileHeldOverTheButton) {
  auto* front = FindComponent<engine::Button>(root, "Front");
  front->transition = "both";
  auto* rt = FindComponent<engine::RectTransform>(root, "Front");
  Press(kOverlap);
  EXPECT_TRUE(front->ShowsPressed());
  EXPECT_FLOAT_EQ(rt->feedbackScale, front->pressedScale);
  EXPECT_FLOAT_EQ(FindComponent<engine::Graphic>(root, "Front")->Tint().r, front->pressedTint.r);
  Drag({270, 100});
  EXPECT_FALSE(front->ShowsPressed());
  Release({270, 100});
  EXPECT_FLOAT_EQ(rt->feedbackScale, 1.0f);
  EXPECT_FLOAT_EQ(FindComponent<engine::Graphic>(root, "Front")->Tint().r, 1.0f);
}

// Counts the frames whose phases reached it.
class PhaseCounter final : public engine::Service {
 public:
  int inputs = 0, renders = 0;
  void OnInput() override { ++inputs; }
  void OnRender() override { ++renders; }
};

// A UI-only engine (no tweens, no audio installed) whose button starts the first
// tween and sound of the run: those services install themselves mid-frame, while
// the frame loop walks the service list.
TEST_F(EventTest, AServiceFirstUsedDuringAFrameJoinsAfterIt) {
  auto* counter = engine->AddService(std::make_unique<PhaseCounter>());
  RunFrames(1);
  float x = 0;
  FindComponent<engine::Button>(root, "Back")->onClick.AddListener([&] {
    engine::Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1, 0.1f);
    engine::AudioBackend::Current();
  });
  engine::LogCapture log;
  Tap(kBackOnly);
  EXPECT_EQ(counter->inputs, 3) << "every service still ran its phases through the frame";
  EXPECT_EQ(counter->renders, 3);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u) << "one warning per late service";
  EXPECT_TRUE(log.Contains("Tweens"));
  RunSeconds(0.2);
  EXPECT_FLOAT_EQ(x, 1.0f) << "the late tween engine runs from the next frame";
  Tap(kBackOnly);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u) << "installed once";
}

}  // namespace
