// The mix's music dips under the effects and comes back; a looping voice plays
// at the rate it is given, smoothly round its seam.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "MediaFixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixRecorder.h"
#include "engine/audio/NullMix.h"

using namespace engine;

namespace {

std::vector<int16_t> SineLoop();

class DuckTest : public testsupport::MediaFixture {
 protected:
  // Boots on the real mixer with one clip, "Audio/Tone" (the sine loop), in a
  // store of its own; the mixer is the null one where no audio driver opens here.
  void BootTheMixerWithATone(const std::string& storeName) {
    const std::string store = testsupport::FreshDir(storeName);
    std::filesystem::create_directories(store + "/Audio");
    ASSERT_TRUE(WriteWav(store + "/Audio/Tone.wav", {1, 44100, SineLoop()}));
    EngineConfig config;
    config.resourcesDir = store;
    Boot(config);
    InstallAudio(*engine, AudioOutput::Mixer);
    Install();
  }
};

float Sent(const AudioSource& s) {
  VoiceLevel level;
  return AudioBackend::Current().LevelOf(s.Voice(), level) ? level.volume : 0;
}

TEST_F(DuckTest, MusicDipsWhileAnEffectSoundsAndComesBackAfterIt) {
  auto* music = scene().CreateObject("Music")->AddComponent<AudioSource>();
  auto* water = scene().CreateObject("Water")->AddComponent<AudioSource>();
  auto* sfx = scene().CreateObject("SFX")->AddComponent<AudioSource>();
  for (AudioSource* s : {music, water, sfx}) s->playOnAwake = false;
  music->clip = Audio::LoadClip("Audio/SFX/WaterStream");
  music->loop = water->loop = music->duck = true;
  music->volume = 0.5f;
  water->clip = Audio::LoadClip("Audio/Ride/Water");
  music->Play();
  water->Play();
  RunFrames(30);
  EXPECT_FLOAT_EQ(Sent(*music), 0.5f) << "a loop on another source does not duck the music";

  const auto hit = Audio::LoadClip("Audio/SFX/Hit");
  ASSERT_TRUE(hit);
  music->PlayOneShot(hit);
  RunFrames(10);
  EXPECT_FLOAT_EQ(Sent(*music), 0.5f) << "nor does the music's own one-shot";

  sfx->PlayOneShot(hit);
  RunSeconds(0.15);
  EXPECT_NEAR(Sent(*music), 0.5f * AudioBackend::kDuckGain, 0.02f) << "down within a few hundredths of a second";
  RunSeconds(hit->Length());
  const float rising = Sent(*music);
  EXPECT_GT(rising, 0.5f * AudioBackend::kDuckGain) << "up once the hit is over";
  EXPECT_LT(rising, 0.45f) << "and slowly, so the music does not pump";
  RunSeconds(3);
  EXPECT_NEAR(Sent(*music), 0.5f, 0.005f) << "back to its level";
}

// One second of a 441 Hz sine loop (a whole number of cycles, so its seam is smooth).
std::vector<int16_t> SineLoop() {
  std::vector<int16_t> s(44100);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(std::lround(20000 * std::sin(2 * M_PI * 441 * i / 44100.0)));
  return s;
}

TEST(RenderLoopTest, ALoopPlaysAtItsRateAndRunsOnAcrossTheSeam) {
  const auto clip = SineLoop();
  for (float rate : {0.8f, 1.0f, 1.25f}) {
    LoopCursor cursor;
    std::vector<int16_t> out(2 * 3 * 44100);  // three seconds: the seam is crossed
    RenderLoop(clip.data(), clip.size(), 1, cursor, rate, 1, out.data(), out.size() / 2, 2);
    int crossings = 0, biggestStep = 0;
    for (size_t f = 1; f < out.size() / 2; ++f) {
      crossings += (out[2 * f - 2] < 0) != (out[2 * f] < 0);
      biggestStep = std::max(biggestStep, std::abs(out[2 * f] - out[2 * f - 2]));
      ASSERT_EQ(out[2 * f], out[2 * f + 1]) << "mono reaches both sides";
    }
    EXPECT_NEAR(crossings / 2.0 / 3.0, 441 * rate, 2) << "rate " << rate;
    // The sine's own steepest step at this rate, plus rounding: nothing jumps at the seam.
    EXPECT_LE(biggestStep, static_cast<int>(20000 * 2 * M_PI * 441 * rate / 44100) + 2) << "rate " << rate;
  }
}

TEST(RenderLoopTest, RateAndVolumeGlideOverABufferInsteadOfStepping) {
  const auto clip = SineLoop();
  LoopCursor cursor;
  std::vector<int16_t> out(2 * 1024);
  RenderLoop(clip.data(), clip.size(), 1, cursor, 1, 1, out.data(), 1024, 2);
  RenderLoop(clip.data(), clip.size(), 1, cursor, 1, 0, out.data(), 1024, 2);  // faded out over this buffer
  int firstPeak = 0, lastPeak = 0;
  for (size_t f = 0; f < 100; ++f) firstPeak = std::max(firstPeak, std::abs(static_cast<int>(out[2 * f])));
  for (size_t f = 924; f < 1024; ++f) lastPeak = std::max(lastPeak, std::abs(static_cast<int>(out[2 * f])));
  EXPECT_GT(firstPeak, 17000) << "the buffer starts at the old volume";
  EXPECT_LT(lastPeak, 2000) << "and ends at the new one";
}

// The real mixer (SDL's dummy driver plays in real time): a looping voice is
// rendered at its rate and volume by the channel's effect.
TEST_F(DuckTest, TheMixerPlaysALoopAtItsRate) {
  ASSERT_NO_FATAL_FAILURE(BootTheMixerWithATone("tone-store"));
  AudioBackend& out = AudioBackend::Current();
  if (out.IsNull()) GTEST_SKIP() << "no audio driver could be opened here";
  auto* tone = scene().CreateObject("Tone")->AddComponent<AudioSource>();
  tone->playOnAwake = false;
  tone->loop = true;
  tone->pitch = 1.5f;
  tone->clip = Audio::LoadClip("Audio/Tone");
  ASSERT_TRUE(tone->clip && tone->clip->GetNative());

  MixRecorder::Start();
  tone->Play();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const MixRecording rec = MixRecorder::Stop();
  ASSERT_EQ(rec.channels, 2);
  // Count over the part where the tone sounds (the device may start with silence).
  size_t first = 0;
  while (first < rec.samples.size() && std::abs(rec.samples[first]) < 1000) ++first;
  first -= first % 2;
  const size_t frames = (rec.samples.size() - first) / 2;
  ASSERT_GT(frames, static_cast<size_t>(rec.rate / 4)) << "a quarter of a second at least";
  int crossings = 0, peak = 0;
  for (size_t f = 1; f < frames; ++f) {
    crossings += (rec.samples[first + 2 * f - 2] < 0) != (rec.samples[first + 2 * f] < 0);
    peak = std::max(peak, std::abs(static_cast<int>(rec.samples[first + 2 * f])));
  }
  EXPECT_NEAR(crossings / 2.0 * rec.rate / static_cast<double>(frames), 441 * 1.5, 441 * 1.5 * 0.03);
  EXPECT_NEAR(peak, 20000, 600) << "at its own level";
}

// The scene is torn down without running its hooks, so a looping voice can
// outlive its clip: the clip takes the loop with it instead of leaving the mixer
// reading freed samples.
TEST_F(DuckTest, AClipThatGoesStopsTheLoopsThatReadIt) {
  ASSERT_NO_FATAL_FAILURE(BootTheMixerWithATone("freed-tone-store"));
  AudioBackend& out = AudioBackend::Current();
  if (out.IsNull()) GTEST_SKIP() << "no audio driver could be opened here";
  auto clip = Audio::LoadClip("Audio/Tone");
  ASSERT_TRUE(clip && clip->GetNative());
  const AudioVoice loop = out.Start(*clip, 1, true);
  ASSERT_TRUE(loop);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  clip.reset();
  EXPECT_FALSE(out.IsPlaying(loop));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // buffers the device would have read it into
}

}  // namespace
