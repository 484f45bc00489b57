// Racers sweep their motion only where a step could carry them through the
// slide: on the shipped level with the fastest bots, neither a player diving
// onto the trough from a throw nor bots riding it at twice the top speed ever
// end up under it.

#include <gtest/gtest.h>

#include "RaceFixture.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "race/EnemyMovement.h"
#include "race/PlayerMovement.h"

using namespace engine;

namespace {

class SlideSweepTest : public testsupport::RaceFixture {
 protected:
  // Whether the ball's centre is under the first ground met from above: it went through.
  static bool UnderTheSlide(const Vec3& ball) {
    RaycastHit hit;
    if (!Physics::Raycast(ball + Vec3(0, 30, 0), {0, -1, 0}, 60, Layers::GetMask({"Ground"}), &hit)) return false;
    return hit.point.y > ball.y;
  }

  // Throws the player down at the trough from high above it, from heights a
  // step's fall apart, and follows each throw for a second: whether any ended under it.
  bool ADiveEndsUnderTheSlide() {
    const Vec3 start = Player().GetTransform().Position() + Vec3(0, 12, 40);
    for (float offset = 0; offset < 0.9f; offset += 0.15f) {
      Player().GetTransform().SetPosition(start + Vec3(0, offset, 0));
      Player().rb->SetVelocity({0, -45, 13.5f});  // a dive held through a whole throw
      for (int frame = 0; frame < 60; ++frame) {
        RunFrames(1);
        if (UnderTheSlide(Player().GetTransform().Position())) return true;
      }
    }
    return false;
  }
};

TEST_F(SlideSweepTest, AFullDiveLandsOnTheTroughAndStaysOnIt) {
  Load(50);
  Go();
  finger.Press(540);  // held in the air: the dive goes on
  EXPECT_FALSE(ADiveEndsUnderTheSlide());
  EXPECT_GT(Player().GetTransform().Position().y, -5) << "on the slide, not fallen off it";
}

TEST_F(SlideSweepTest, ADiveWithoutSweepingGoesThroughTheTrough) {
  Load(50);
  Go();
  Player().SetEnabled(false);  // no racer rules: the body never sweeps
  Player().rb->SetContinuous(false);
  Player().rb->SetUseGravity(true);
  EXPECT_TRUE(ADiveEndsUnderTheSlide()) << "the dive must be fast enough to pass through unswept";
}

TEST_F(SlideSweepTest, BotsAtTwiceTheTopSpeedRideInTheTrough) {
  Load(50);
  float fastest = 0;
  for (auto& bot : Level().enemies) fastest = std::max(fastest, bot->speed);
  ASSERT_GT(fastest, 13.0f) << "level 50 has the fastest bots";
  for (auto& bot : Level().enemies) bot->speed = 2 * fastest;
  Go();
  for (int frame = 0; frame < 150; ++frame) {
    RunFrames(1);
    for (auto& bot : Level().enemies)
      ASSERT_FALSE(UnderTheSlide(bot->GetTransform().Position())) << bot->GetObject().name << " frame " << frame;
  }
}

}  // namespace
