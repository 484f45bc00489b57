// The ride's sound on a real race: the water follows the racer's speed in level
// and pitch, the wind takes over in the air, and the switches reach it. Read
// from what the null output was sent for each voice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "RaceFixture.h"
#include "engine/audio/AudioBackend.h"
#include "race/PlayerMovement.h"
#include "race/RideSound.h"

using namespace engine;

namespace {

class RideSoundTest : public testsupport::RaceFixture {
 protected:
  RideSound* ride = nullptr;

  void SetUp() override {
    RaceFixture::SetUp();
    ride = RideSound::Instance();
    // Preload is a routine and needs frames to run, so the fixture waits for it to end before it
    // loads level 1.
    RoutineHandle load = ride->StartRoutine(ride->Preload());
    RunUntil([&] { return !load.Running(); }, 2);
    Load(1);
  }
  /// What the output sends the source's play now; silent when it does not play.
  static VoiceLevel Sent(const AudioSource* s) {
    VoiceLevel level;
    // A missing source and a voice the output does not know both read as zero, just like a muted
    // one. A zero therefore means something only after the same source has been heard.
    if (!s || !AudioBackend::Current().LevelOf(s->Voice(), level)) return {0, 0};
    return level;
  }
};

// Pearson correlation: 1 when both series rise together in a straight line, near 0 when they are
// unrelated. Both need the same length, and each must vary, or the divisor is zero.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = static_cast<double>(a.size());
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) ma += a[i] / n, mb += b[i] / n;
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb);
}

TEST_F(RideSoundTest, TheWaterFollowsTheSpeedAndTheWindTheFlight) {
  RunFrames(30);
  EXPECT_EQ(Sent(ride->WaterSource()).volume, 0) << "no ride before the race goes live";

  Go();
  RunFrames(60);  // released: the racer slides at its slowest
  const VoiceLevel slow = Sent(ride->WaterSource());
  EXPECT_GT(slow.volume, 0.1f) << "the water is heard from the start";

  finger.Press(540);
  std::vector<double> speeds, volumes, pitches;
  double flown = 0, windInAir = 1, waterInAir = 0;
  float fastest = 0;
  VoiceLevel fast;
  // At most 2400 frames, 40 seconds at 60 a second; the loop also ends when the race does.
  for (int frame = 0; frame < 60 * 40 && gm->IsGameplay(); ++frame) {
    RunFrames(1);
    const PlayerMovement& p = Player();
    const VoiceLevel water = Sent(ride->WaterSource()), wind = Sent(ride->WindSource());
    if (p.isFly) {
      // Time in the current flight, set back to 0 by every frame on the ground. The first 24 or so
      // frames of a flight are not judged, since the levels are still moving from water to wind.
      flown += 1.0 / 60;
      if (flown > 0.4) {  // once the sound has followed the take-off
        windInAir = std::min<double>(windInAir, wind.volume);
        waterInAir = std::max<double>(waterInAir, water.volume);
      }
      // Frames in the air stay out of the series, so the correlations compare speed and water on
      // the ground only.
      continue;
    }
    flown = 0;
    speeds.push_back(p.speed);
    volumes.push_back(water.volume);
    pitches.push_back(water.pitch);
    // Keeps the water's level from the fastest ground frame, to set against the slow start.
    if (p.speed > fastest) fastest = p.speed, fast = water;
  }
  // More than two seconds of ground samples, so the correlations do not rest on a handful of
  // frames.
  ASSERT_GT(speeds.size(), 120u);
  EXPECT_GT(fast.volume, slow.volume + 0.15f) << "faster is louder";
  EXPECT_GT(fast.pitch, slow.pitch + 0.25f) << "faster is higher";
  EXPECT_GT(Correlation(speeds, volumes), 0.8);
  EXPECT_GT(Correlation(speeds, pitches), 0.8);
  EXPECT_GT(windInAir, 0.2) << "the wind is heard all through a flight";
  EXPECT_LT(waterInAir, 0.1) << "in the air the water falls away";

  gm->SetIsGameplay(false);
  RunFrames(60);
  EXPECT_EQ(Sent(ride->WaterSource()).volume, 0) << "the ride falls quiet once the race is over";
  EXPECT_EQ(Sent(ride->WindSource()).volume, 0);
}

TEST_F(RideSoundTest, TheSoundSwitchMutesTheRideAndTheMusicSwitchTheRaceMusic) {
  AudioManager* audio = AudioManager::Instance();
  Go();
  RunFrames(60);
  // Both must be heard first, or the zeros after muting would prove nothing.
  ASSERT_GT(Sent(ride->WaterSource()).volume, 0);
  ASSERT_GT(Sent(ride->RaceMusicSource()).volume, 0) << "the race has its music";

  audio->MuteSound(true);
  // The level is read from the output, so a frame is run after each switch before reading.
  RunFrames(1);
  EXPECT_EQ(Sent(ride->WaterSource()).volume, 0);
  // The flag is checked here instead of the level, because a source that is not playing reads 0
  // whether it is muted or not.
  EXPECT_TRUE(ride->EffectSource()->mute) << "the whoosh and the splash too";
  EXPECT_GT(Sent(ride->RaceMusicSource()).volume, 0) << "the sound switch leaves the music";
  audio->MuteSound(false);
  RunFrames(1);
  EXPECT_GT(Sent(ride->WaterSource()).volume, 0);

  audio->MuteBGM(true);
  RunFrames(1);
  EXPECT_EQ(Sent(ride->RaceMusicSource()).volume, 0);
  EXPECT_GT(Sent(ride->WaterSource()).volume, 0) << "the music switch leaves the ride";
}

}  // namespace
