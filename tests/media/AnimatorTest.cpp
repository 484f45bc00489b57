/*
 * Plays keyframed states on objects spawned from JSON and checks their poses at chosen moments.
 * Tests start a state by name, step frames at 60 to the second, and read the transforms or the
 * alpha that its tracks drive. The racer's three states cover looping and one-shot play; a
 * separate screen covers real-time play, and a bad template covers parse errors.
 */
#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/tween/AlphaTarget.h"

using namespace engine;

namespace {

// Something with an alpha, as a UI image would be.
class Fader : public Component, public AlphaTarget {
 public:
  float alpha = 1;
  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
};

// A track's path is looked up from the animator's object, and a track without one drives that
// object itself, as LastJump's position does. LastJump gives no duration and ends at its last key,
// 0.5 s; its second track names a child that does not exist on purpose.
const char* kRacer = R"({
  "name": "Racer",
  "components": [ { "type": "Animator", "defaultState": "Idle", "states": [
    { "name": "Idle", "loop": true, "tracks": [
      { "path": "Body", "property": "scale", "keys": [[0, 1], [1, 1.5]] } ] },
    { "name": "Win", "loop": true, "duration": 1, "tracks": [
      { "path": "Body/Head", "property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 1, 0]], [1, [0, 0, 0]]] },
      { "path": "Body", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 360, 0]]] } ] },
    { "name": "LastJump", "tracks": [
      { "property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 2, 4]]] },
      { "path": "Missing/Part", "property": "scale", "keys": [[0, 1]] } ] } ] } ],
  "children": [ { "name": "Body", "children": [ { "name": "Head" } ] } ]
})";

class AnimatorTest : public testsupport::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    // Fader has to be registered under its name before a template using it is spawned; the field
    // entry lets JSON set the starting alpha.
    ComponentRegistry::Instance().Register<Fader>("Fader").Field("alpha", &Fader::alpha);
    racer = Spawn(kRacer);
    ASSERT_TRUE(racer);
    animator = racer->GetComponent<Animator>();
    body = racer->GetTransform().Find("Body");
    head = body->Find("Head");
  }
  SceneObject* racer = nullptr;
  Animator* animator = nullptr;
  Transform* body = nullptr;
  Transform* head = nullptr;
};

TEST_F(AnimatorTest, DefaultStateStartsWhenShownAndStatesPlayByName) {
  EXPECT_EQ(animator->CurrentState(), "Idle");
  RunFrames(30);
  // 30 frames are 0.5 s, half way from scale 1 to 1.5.
  EXPECT_NEAR(body->LocalScale().x, 1.25f, 1e-4);

  animator->Play("Win");
  RunFrames(30);  // half way: the head is at the top
  EXPECT_NEAR(head->LocalPosition().y, 1.0f, 1e-4);
  RunFrames(15);  // three quarters: the body has turned 270 degrees and faces -x
  EXPECT_NEAR(body->Forward().x, -1.0f, 1e-3);
  RunFrames(60);  // a loop later, three quarters in again
  EXPECT_TRUE(animator->IsPlaying());
  // 105 frames are 1.75 s, which wraps to 0.75: half way down from 1 at 0.5 s to 0 at 1 s.
  EXPECT_NEAR(head->LocalPosition().y, 0.5f, 1e-3);
}

TEST_F(AnimatorTest, OneShotStateHoldsItsLastPoseAndSkipsMissingPathsWithOneWarning) {
  LogCapture log;
  animator->Play("LastJump");
  // Counted before a frame has run, so the warning comes from Play itself.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("Missing/Part"));
  RunFrames(60);
  EXPECT_FALSE(animator->IsPlaying());
  EXPECT_EQ(racer->GetTransform().LocalPosition(), Vec3(0, 2, 4));

  animator->Play("NoSuchState");
  // An unknown name is logged and leaves the current state as it was.
  EXPECT_EQ(animator->CurrentState(), "LastJump");
  EXPECT_TRUE(log.Contains("NoSuchState"));
}

TEST_F(AnimatorTest, ScaledAnimatorsFreezeAtTimeScaleZeroUnscaledOnesAndDisabledOnesHold) {
  auto* screen = Spawn(R"({ "name": "Screen",
    "components": [ { "type": "Fader", "alpha": 0 },
                    { "type": "Animator", "unscaledTime": true, "defaultState": "Show", "states": [
      { "name": "Show", "tracks": [ { "property": "alpha", "keys": [[0, 0], [0.5, 1]] } ] } ] } ] })");
  ASSERT_TRUE(screen);
  auto* fader = screen->GetComponent<Fader>();
  animator->Play("Win");
  Time::SetTimeScale(0);
  // 15 frames are 0.25 s of real time, half of the fade's 0.5 s, while the scaled racer gets no
  // time at all.
  RunFrames(15);
  EXPECT_NEAR(fader->alpha, 0.5f, 1e-4) << "real-time animators run while the game is paused";
  EXPECT_EQ(head->LocalPosition(), Vec3(0)) << "scaled ones wait";
  Time::SetTimeScale(1);

  // Moves the head off its rest position first, so that holding still can be told from never
  // having started.
  RunFrames(15);
  const Vec3 held = head->LocalPosition();
  animator->SetEnabled(false);
  RunFrames(10);
  EXPECT_EQ(head->LocalPosition(), held);
}

TEST_F(AnimatorTest, MalformedStatesAreTemplateErrorsThatNameTheProblem) {
  std::string error;
  auto t = Template::Parse(R"({ "components": [ { "type": "Animator", "states": [
      { "name": "Bad", "tracks": [ { "property": "colour", "keys": [] } ] } ] } ] })",
                           "bad.json", error);
  EXPECT_FALSE(t);
  // The message must carry both the offending key and the file label passed to Parse, so that a
  // template's author can find the mistake.
  EXPECT_NE(error.find("property"), std::string::npos) << error;
  EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
}

}  // namespace
