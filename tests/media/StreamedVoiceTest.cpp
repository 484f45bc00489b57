// OGG clips play decoded as they go: a streamed voice sounds exactly as the
// whole decoded clip read by RenderLoop, across the loop's seam and through
// changes of rate; a voice that does not loop ends; damaged files never hang it.
#include <gtest/gtest.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "CommittedClip.h"
#include "MediaFixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixRecorder.h"
#include "engine/audio/StreamedVoice.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

using namespace engine;

namespace {

std::shared_ptr<const std::string> OggBytes(const std::filesystem::path& file) {
  return std::make_shared<const std::string>(testsupport::ReadBytes(file));
}

const std::filesystem::path kAudio = FLUME_RESOURCES_DIR "/Audio";

// Bytes in use by malloc, large blocks (mapped on their own) included.
size_t HeapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Buffers of the device's size at rates that glide from one to the next; enough
// of them that every clip's seam is crossed at least once.
TEST(StreamedVoiceTest, SoundsAsTheDecodedClipAcrossTheSeamAndRateChanges) {
  for (const char* file : {"Ride/Water.ogg", "Ride/Wind.ogg", "SFX/WaterStream.ogg", "BGM/Race.ogg"}) {
    const auto bytes = OggBytes(kAudio / file);
    int channels = 0, frequency = 0;
    std::vector<int16_t> whole;
    ASSERT_TRUE(DecodeVorbis(*bytes, channels, frequency, whole)) << file;
    const size_t clipFrames = whole.size() / static_cast<size_t>(channels);
    auto stream = VorbisStream::Open(bytes);
    ASSERT_TRUE(stream) << file;
    EXPECT_EQ(stream->Channels(), channels) << file;
    StreamedVoice voice(std::move(stream), true);

    const float rates[] = {1.0f, 0.8f, 4.0f, 4.0f, 0.25f, 1.3f, 4.0f};
    LoopCursor decoded, streamed;
    std::vector<int16_t> expected(2 * 1024), got(2 * 1024);
    double read = 0;
    int worst = 0;
    for (size_t b = 0; read < 1.2 * static_cast<double>(clipFrames); ++b) {
      const float rate = rates[b % std::size(rates)];
      RenderLoop(whole.data(), clipFrames, channels, decoded, rate, 0.9f, expected.data(), 1024, 2);
      voice.Render(streamed, rate, 0.9f, got.data(), 1024, 2);
      for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - expected[i]));
      read += rate * 1024.0;
    }
    EXPECT_LE(worst, 1) << file << ": only rounding tells the two apart";
    EXPECT_FALSE(voice.Finished()) << "a loop goes on";
  }
}

TEST(StreamedVoiceTest, AVoiceThatDoesNotLoopPlaysTheClipOnceThenSilence) {
  const auto bytes = OggBytes(kAudio / "Ride/Water.ogg");
  const testsupport::ClipPcm pcm = testsupport::ReadClipFile(kAudio / "Ride/Water.ogg");
  ASSERT_EQ(pcm.channels, 1);
  StreamedVoice voice(VorbisStream::Open(bytes), false);
  LoopCursor cursor;
  std::vector<int16_t> out(1024);
  size_t rendered = 0, lastSound = 0;
  while (!voice.Finished() && rendered < 4 * pcm.Frames()) {
    voice.Render(cursor, 1, 1, out.data(), 1024, 1);
    for (size_t i = 0; i < out.size(); ++i)
      if (out[i] != 0) lastSound = rendered + i;
    rendered += out.size();
  }
  ASSERT_TRUE(voice.Finished());
  EXPECT_LT(lastSound, pcm.Frames()) << "nothing sounds past the clip's end";
  EXPECT_GT(lastSound + 4410, pcm.Frames()) << "and all of it played";
  EXPECT_LT(rendered, pcm.Frames() + 2048) << "finished within a buffer of its end";
}

// Damaged streams the fuzzer found, and a clip whose sound is overwritten after
// its headers: each that opens renders seconds of loop without hanging (the
// sanitizer build tells whether it stayed sound).
TEST(StreamedVoiceTest, DamagedStreamsPlayOnWithoutHanging) {
  std::vector<std::shared_ptr<const std::string>> files;
  for (const auto& e : std::filesystem::directory_iterator(FLUME_SOURCE_DIR "/fuzz/regressions/ogg"))
    files.push_back(OggBytes(e.path()));
  std::string garbled = *OggBytes(kAudio / "Ride/Water.ogg");
  for (size_t i = garbled.size() / 3; i < garbled.size(); i += 7) garbled[i] = static_cast<char>(i * 31);
  files.push_back(std::make_shared<const std::string>(garbled));
  files.push_back(std::make_shared<const std::string>(garbled.substr(0, garbled.size() / 4)));  // cut short
  int opened = 0;
  for (const auto& bytes : files) {
    auto stream = VorbisStream::Open(bytes);
    if (!stream) continue;
    ++opened;
    StreamedVoice voice(std::move(stream), true);
    LoopCursor cursor;
    std::vector<int16_t> out(2 * 1024);
    for (int b = 0; b < 200; ++b) voice.Render(cursor, 1.5f, 1, out.data(), 1024, 2);
  }
  EXPECT_GE(opened, 2);
}

class MixerStreamTest : public testsupport::MediaFixture {};

// The real mixer (SDL's dummy driver plays in real time): the music sounds
// from its stream, and an OGG one-shot ends and frees its voice.
TEST_F(MixerStreamTest, TheMixerPlaysOggClipsFromTheirStreams) {
  Boot();
  AudioBackend& out = InstallAudio(*engine, AudioOutput::Mixer);
  Install();
  if (out.IsNull()) GTEST_SKIP() << "no audio driver could be opened here";
  auto* music = scene().CreateObject("Music")->AddComponent<AudioSource>();
  auto* ride = scene().CreateObject("Ride")->AddComponent<AudioSource>();
  music->playOnAwake = ride->playOnAwake = false;
  music->loop = true;
  // Both pieces of music come to some eleven megabytes decoded; kept as files they take under one.
  const size_t before = HeapBytes();
  music->clip = Audio::LoadClip("Audio/BGM/Race");
  const auto menu = Audio::LoadClip("Audio/SFX/WaterStream");
  EXPECT_LT(HeapBytes(), before + (1u << 20)) << "the music is not decoded on load";
  const auto water = Audio::LoadClip("Audio/Ride/Water");
  ASSERT_TRUE(music->clip && menu && water);

  MixRecorder::Start();
  music->Play();
  ride->PlayOneShot(water);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(ride->IsPlaying());
  const MixRecording rec = MixRecorder::Stop();
  int peak = 0;
  for (int16_t s : rec.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 3000) << "the streams are heard";

  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<float>(water->Length() + 3);
  while (ride->IsPlaying() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(ride->IsPlaying()) << "the one-shot ends with its clip";
  EXPECT_TRUE(music->IsPlaying()) << "the loop plays on";
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());
}

// Music that is no sound file logs once and leaves the source silent; music whose
// sound is damaged after sound headers loads and plays on, whatever it decodes to.
TEST_F(MixerStreamTest, DamagedMusicOnTheMixerLogsOrPlaysOn) {
  const std::string dir = testsupport::FreshDir("mixer-bad-music");
  std::filesystem::create_directories(dir + "/Audio");
  std::ofstream(dir + "/Audio/NoSound.ogg") << "OggS this is not a sound";
  std::string garbled = testsupport::ReadBytes(kAudio / "BGM/Race.ogg");
  for (size_t i = garbled.size() / 8; i < garbled.size(); i += 5) garbled[i] = static_cast<char>(i * 131);
  std::ofstream(dir + "/Audio/Garbled.ogg", std::ios::binary) << garbled;
  EngineConfig config;
  config.resourcesDir = dir;
  Boot(config);
  AudioBackend& out = InstallAudio(*engine, AudioOutput::Mixer);
  Install();
  if (out.IsNull()) GTEST_SKIP() << "no audio driver could be opened here";
  auto* music = scene().CreateObject("Music")->AddComponent<AudioSource>();
  music->playOnAwake = false;
  music->loop = true;
  {
    LogCapture log;
    EXPECT_FALSE(Audio::LoadClip("Audio/NoSound"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  }
  music->Play();  // no clip: nothing plays, nothing breaks
  EXPECT_FALSE(music->IsPlaying());

  music->clip = Audio::LoadClip("Audio/Garbled");
  ASSERT_TRUE(music->clip) << "its headers are whole";
  music->Play();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  RunFrames(3);
  EXPECT_TRUE(music->IsPlaying()) << "the loop plays on";
  music->Stop();
  Resources::SetRoot(FLUME_RESOURCES_DIR);
}

}  // namespace
