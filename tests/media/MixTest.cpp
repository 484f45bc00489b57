// Sounds that play together never clip: voices are summed with headroom and the
// master limiter restores the level. Checked on the landing (three clips in one
// frame, over the music), offline the way the device sums, and on the real mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "CommittedClip.h"
#include "MediaFixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixLimiter.h"
#include "engine/audio/MixRecorder.h"

using namespace engine;

namespace {

constexpr int kFull = 32767;
const char* kLanding[] = {"WaterSplash", "Finish_Cheer", "Finish_Landing"};

// Interleaved samples of a committed clip, spread to stereo.
std::vector<int16_t> StereoClip(const std::string& name) {
  const testsupport::ClipPcm pcm = testsupport::CommittedClip(name);
  if (pcm.channels == 2) return pcm.samples;
  std::vector<int16_t> out;
  if (pcm.channels != 1) return out;
  for (int16_t v : pcm.samples) {
    out.push_back(v);
    out.push_back(v);
  }
  return out;
}

// The device's sum: each voice scaled by its mixer volume (0..128), added with saturation.
void AddVoice(std::vector<int16_t>& mix, const std::vector<int16_t>& voice, int volume, size_t from = 0) {
  for (size_t i = 0; i < mix.size(); ++i) {
    const int v = voice[(from + i) % voice.size()] * volume / 128;
    mix[i] = static_cast<int16_t>(std::clamp(mix[i] + v, -32768, kFull));
  }
}

int Peak(const std::vector<int16_t>& s) {
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

std::vector<int16_t> Sine(size_t frames, double amplitude, double hz) {
  std::vector<int16_t> s;
  for (size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(std::lround(amplitude * kFull * std::sin(2 * M_PI * hz * i / 44100.0)));
    s.push_back(v);
    s.push_back(v);
  }
  return s;
}

TEST(MixLimiterTest, ALoneSoundKeepsItsLevelAndASumIsHeldUnderTheCeiling) {
  const int voice = static_cast<int>(std::lround(MixLimiter::kVoiceGain * 128));
  const auto tone = Sine(4410, 0.891, 440);  // a clip normalised to -1 dBFS
  {
    MixLimiter limiter;
    std::vector<int16_t> mix(tone.size(), 0);
    AddVoice(mix, tone, voice);
    limiter.Process(mix.data(), mix.size() / 2, 2);
    EXPECT_NEAR(Peak(mix), Peak(tone), 8) << "one sound comes out as loud as it was made";
    EXPECT_FLOAT_EQ(limiter.Gain(), 1.0f);
  }
  {
    MixLimiter limiter;
    std::vector<int16_t> mix(tone.size(), 0);
    for (double hz : {440.0, 440.0, 660.0, 880.0}) AddVoice(mix, Sine(4410, 0.891, hz), voice);
    limiter.Process(mix.data(), mix.size() / 2, 2);
    EXPECT_LE(Peak(mix), static_cast<int>(MixLimiter::kCeiling * kFull) + 1);
    EXPECT_GT(Peak(mix), static_cast<int>(0.85 * kFull)) << "limited, not just turned down";
    EXPECT_LT(limiter.Gain(), 0.6f);
    std::vector<int16_t> silence(2 * 44100, 0);
    limiter.Process(silence.data(), 44100, 2);
    EXPECT_GT(limiter.Gain(), 0.99f) << "the level recovers after the loud moment";
  }
}

// The landing's three clips start in the same frame; the music plays under them
// at whatever point of its loop the race ended.
TEST(LandingMixTest, TheLandingOverTheMusicNeverReachesFullScale) {
  std::vector<std::vector<int16_t>> clips;
  size_t longest = 0;
  for (const char* name : kLanding) {
    clips.push_back(StereoClip(name));
    ASSERT_FALSE(clips.back().empty()) << name;
    longest = std::max(longest, clips.back().size());
  }
  for (auto& c : clips) c.resize(longest, 0);
  const auto music = StereoClip("WaterStream");
  ASSERT_FALSE(music.empty());

  std::vector<int16_t> raw(longest, 0);
  for (const auto& c : clips) AddVoice(raw, c, 128);
  ASSERT_GE(Peak(raw), kFull) << "summed at full level the trio clips: this is the fault the mix must prevent";

  const int voice = static_cast<int>(std::lround(MixLimiter::kVoiceGain * 128));
  for (double musicAt : {0.0, 3.7, 11.1, 20.5, 29.9}) {
    std::vector<int16_t> mix(longest, 0);
    for (const auto& c : clips) AddVoice(mix, c, voice);
    AddVoice(mix, music, voice, 2 * static_cast<size_t>(musicAt * 44100));
    ASSERT_LT(Peak(mix), kFull) << "the device's sum saturates before the limiter, music at " << musicAt << " s";
    MixLimiter limiter;
    limiter.Process(mix.data(), mix.size() / 2, 2);
    EXPECT_LE(Peak(mix), static_cast<int>(MixLimiter::kCeiling * kFull) + 1) << "music at " << musicAt << " s";
    EXPECT_GT(Peak(mix), static_cast<int>(0.8 * kFull)) << "the landing still sounds loud";
  }
}

class MixerRecordingTest : public testsupport::MediaFixture {};

// The real mixer (SDL's dummy driver plays in real time): what it outputs for the
// landing, recorded after the limiter, stays under full scale.
TEST_F(MixerRecordingTest, TheMixerPlaysTheLandingWithoutASampleAtFullScale) {
  Boot();
  AudioBackend& out = InstallAudio(*engine, AudioOutput::Mixer);
  Install();
  if (out.IsNull()) GTEST_SKIP() << "no audio driver could be opened here";
  auto* sfx = scene().CreateObject("SFX")->AddComponent<AudioSource>();
  sfx->playOnAwake = false;
  std::vector<AudioClipHandle> clips;
  for (const char* name : kLanding) clips.push_back(Audio::LoadClip(std::string("Audio/SFX/") + name));
  for (const auto& c : clips) ASSERT_TRUE(c && c->GetNative());

  const std::string wav = testsupport::FreshDir("mix") + "/landing.wav";
  MixRecorder::Start(wav);
  for (const auto& c : clips) sfx->PlayOneShot(c);
  // Real time passes here: the dummy device consumes its buffers at the audio rate.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (sfx->IsPlaying() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const MixRecording rec = MixRecorder::Stop();

  ASSERT_GT(rec.channels, 0);
  EXPECT_GE(rec.samples.size(), static_cast<size_t>(rec.rate * rec.channels * 2)) << "the cheer lasts 2.4 s";
  const int peak = Peak(rec.samples);
  EXPECT_GT(peak, static_cast<int>(0.8 * kFull)) << "the recording holds the landing";
  EXPECT_LE(peak, static_cast<int>(MixLimiter::kCeiling * kFull) + 1);
  EXPECT_TRUE(std::filesystem::file_size(wav) == 44 + rec.samples.size() * 2) << "the recording's file";
}

}  // namespace
