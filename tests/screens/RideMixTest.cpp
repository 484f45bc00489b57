// A seeded race played by the built-in player with the music switched off,
// recorded as the device would play it (the null output mixes on the engine's
// clock): the ride is heard in every second of the race, and no sample reaches
// full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ScreensFixture.h"
#include "app/Autopilot.h"
#include "engine/audio/MixLimiter.h"
#include "engine/audio/MixRecorder.h"
#include "engine/loop/Time.h"

using namespace engine;

namespace {

class RideMixTest : public testsupport::ScreensTest {};

TEST_F(RideMixTest, ARaceWithTheMusicOffIsHeardEverySecondAndNeverClips) {
  MixRecorder::Start();  // before the boot: the clips keep their samples for the mix
  RunFrames(1);
  const double recordingStart = Time::RealtimeSinceStartup();
  BootToMenu();
  ASSERT_TRUE(ui->uiSettings);
  Toggle* music = ui->uiSettings->Switch(UISettings::MUSIC);
  ASSERT_TRUE(music);
  music->SetIsOn(false);
  ASSERT_FALSE(gm->BGM());

  Autopilot player;
  engine->AddInputSource(&player);
  double raceStart = -1, raceEnd = -1;
  for (int frame = 0; frame < 60 * 120 && raceEnd < 0; ++frame) {
    RunFrames(1);
    if (raceStart < 0 && gm->IsGameplay()) raceStart = Time::RealtimeSinceStartup();
    if (raceStart >= 0 && !gm->IsGameplay()) raceEnd = Time::RealtimeSinceStartup();
  }
  RunSeconds(0.5);
  const MixRecording rec = MixRecorder::Stop();
  ASSERT_GE(raceStart, 0) << "the race started";
  ASSERT_GE(raceEnd, 0) << "and ended";
  ASSERT_EQ(rec.channels, 2);
  ASSERT_GT(raceEnd - raceStart, 10) << "a whole race";

  const size_t perSecond = static_cast<size_t>(rec.rate) * 2;
  const auto at = [&](double t) { return static_cast<size_t>((t - recordingStart) * rec.rate) * 2; };
  ASSERT_LE(at(raceEnd), rec.samples.size());
  int quietest = 32767;
  for (size_t from = at(raceStart); from + perSecond <= at(raceEnd); from += perSecond) {
    double sum = 0;
    for (size_t i = from; i < from + perSecond; ++i) sum += static_cast<double>(rec.samples[i]) * rec.samples[i];
    const int rms = static_cast<int>(std::sqrt(sum / static_cast<double>(perSecond)));
    quietest = std::min(quietest, rms);
    EXPECT_GT(rms, 328) << "silence (under -40 dBFS) " << (static_cast<double>(from) / perSecond) << " s into the recording";
  }
  EXPECT_GT(quietest, 0);

  int peak = 0;
  for (int16_t v : rec.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_LT(peak, 32767) << "a sample at full scale";
  EXPECT_LE(peak, static_cast<int>(MixLimiter::kCeiling * 32767) + 1);
}

}  // namespace
