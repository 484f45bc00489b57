/*
 * Covers clip loading and playback, from files on disk to the events and voices they produce.
 * Shipped clips are compared with their committed samples, and damaged ones must fail with a
 * warning. Playback is mostly checked on the null output, through the backend's record of events,
 * which needs no device; the last test uses the real mixer. Tests with bad files build their own
 * store, point Resources at it and put the shared root back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CommittedClip.h"
#include "MediaFixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

// Each name serves both as the resource name under Audio/SFX and as the committed file's name.
// WaterStream is the one expected to be stereo.
const char* kClips[] = {"Accept", "Buy",   "Coin",           "Decline",      "Win",         "Lose",       "Ready",
                        "Go",     "Finish_Landing", "Finish_Cheer", "WaterSplash", "Hit", "WaterStream"};

class AudioTest : public testsupport::MediaFixture {
 protected:
  AudioSource& Source(const char* name = "Audio") {
    auto* s = scene().CreateObject(name)->AddComponent<AudioSource>();
    // Turned off before a frame runs, so that the sounds come from the test's own calls.
    s->playOnAwake = false;
    return *s;
  }
};

TEST_F(AudioTest, EveryGameClipLoadsAsA44kHzClip) {
  ASSERT_TRUE(AudioBackend::Current().IsNull()) << "headless runs use the null output";
  for (const char* name : kClips) {
    auto clip = Audio::LoadClip(std::string("Audio/SFX/") + name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->Name(), name);
    EXPECT_EQ(clip->Frequency(), 44100);
    EXPECT_GT(clip->Length(), 0.1f);
    EXPECT_EQ(clip->Channels(), std::string(name) == "WaterStream" ? 2 : 1) << name;
    // The expected count is read from the file separately from LoadClip, so a clip cut short or
    // resampled on loading would show.
    EXPECT_EQ(clip->SampleFrames(), testsupport::CommittedClip(name).Frames()) << name;
  }
  auto async = Audio::LoadClipAsync("Audio/SFX/Hit");
  auto hit = async->Wait();
  ASSERT_TRUE(hit);
  EXPECT_TRUE(async->IsDone());
  // 0.36 s is 15876 frames at 44100 a second.
  EXPECT_NEAR(hit->Length(), 0.36f, 1e-3);
}

TEST_F(AudioTest, MissingAndCorruptClipsGiveNothingAndOneWarning) {
  const std::string dir = testsupport::FreshDir("store");
  std::filesystem::create_directories(dir + "/Audio");
  // This file and BrokenMusic begin with their format's real four-letter signature, so a loader
  // that looked no further would take them.
  std::ofstream(dir + "/Audio/Broken.wav") << "RIFF this is not a sound";
  // Two Ogg pages whose comment header claims more comments than it holds.
  std::ofstream(dir + "/Audio/CommentsPastTheEnd.ogg", std::ios::binary)
      << std::ifstream(FLUME_SOURCE_DIR "/tests/fixtures/bad/ogg-comments-past-the-end/resources/Audio/SFX/WaterStream.ogg",
                       std::ios::binary)
             .rdbuf();
  // A damaged code book: the decoder leaked its lengths on the failed open.
  std::ofstream(dir + "/Audio/CodeBookLeak.ogg", std::ios::binary)
      << std::ifstream(FLUME_SOURCE_DIR "/fuzz/regressions/ogg/code-book-lengths-leak.ogg", std::ios::binary).rdbuf();
  std::ofstream(dir + "/Audio/BrokenMusic.ogg") << "OggS this is not a sound either";
  Resources::SetRoot(dir);
  for (const char* path :
       {"Audio/Missing", "Audio/Broken", "Audio/BrokenMusic", "Audio/CommentsPastTheEnd", "Audio/CodeBookLeak"}) {
    // A new capture for each path starts the count at zero. The plain and the async load must each
    // warn, and the async one must still finish, with no clip.
    LogCapture log;
    EXPECT_FALSE(Audio::LoadClip(path)) << path;
    EXPECT_FALSE(Audio::LoadClipAsync(path)->Wait()) << path;
    ASSERT_EQ(log.Count(LogLevel::Warning), 2u) << path;  // one per load
    EXPECT_NE(log.At(LogLevel::Warning)[0].find(path), std::string::npos);
  }
  Resources::SetRoot(FLUME_RESOURCES_DIR);
}

// Damaged streams the fuzzer found: each loads or is refused, and the sanitizer
// build tells whether decoding it stayed sound (one decoded to samples whose
// conversion overflowed).
TEST_F(AudioTest, DamagedOggStreamsLoadOrAreRefusedCleanly) {
  const std::string dir = testsupport::FreshDir("store-ogg");
  std::filesystem::create_directories(dir + "/Audio");
  int streams = 0;
  for (const auto& e : std::filesystem::directory_iterator(FLUME_SOURCE_DIR "/fuzz/regressions/ogg")) {
    // File names are kept, and the loop below loads by stem because resource paths carry no
    // extension.
    std::filesystem::copy_file(e.path(), dir + "/Audio/" + e.path().filename().string());
    ++streams;
  }
  // Without this an empty folder would let the test pass with nothing loaded.
  ASSERT_GE(streams, 3);
  Resources::SetRoot(dir);
  for (const auto& e : std::filesystem::directory_iterator(dir + "/Audio")) {
    const std::string path = "Audio/" + e.path().stem().string();
    LogCapture log;
    auto clip = Audio::LoadClip(path);
    // Either outcome is accepted, but it must be consistent: a clip with no warning, or no clip
    // and exactly one.
    EXPECT_EQ(log.Count(LogLevel::Warning), clip ? 0u : 1u) << path;
    if (clip) {
      EXPECT_GT(clip->Channels(), 0) << path;
    }
  }
  Resources::SetRoot(FLUME_RESOURCES_DIR);
}

TEST_F(AudioTest, OneShotsLayerAndTheRecordKeepsOrderAndMute) {
  AudioSource& sfx = Source("SFX");
  auto splash = Audio::LoadClip("Audio/SFX/WaterSplash");
  auto cheer = Audio::LoadClip("Audio/SFX/Finish_Cheer");
  auto hit = Audio::LoadClip("Audio/SFX/Hit");
  // The record is shared by the whole backend, so it is emptied to make the indices below start at
  // the first splash.
  AudioBackend::ClearRecorded();
  sfx.PlayOneShot(splash);
  sfx.PlayOneShot(cheer);
  sfx.PlayOneShot(hit);
  sfx.PlayOneShot(hit);
  RunFrames(1);
  EXPECT_TRUE(sfx.IsPlaying());
  // Mute marks what is played from here on: the fifth shot is still recorded, flagged as muted,
  // and the four before it keep their flag clear.
  sfx.SetMute(true);
  sfx.PlayOneShot(hit);
  const auto& r = AudioBackend::Recorded();
  ASSERT_EQ(r.size(), 5u);
  const char* expected[] = {"WaterSplash", "Finish_Cheer", "Hit", "Hit", "Hit"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(r[i].clip, expected[i]);
    EXPECT_EQ(r[i].source, "SFX");
    EXPECT_EQ(r[i].kind, AudioEventKind::OneShot);
    EXPECT_EQ(r[i].muted, i == 4);
  }
  RunSeconds(2.5);  // the longest of them, the cheer, has ended
  EXPECT_FALSE(sfx.IsPlaying());
}

TEST_F(AudioTest, MusicLoopsAndPlayRestartsIt) {
  auto* music = Spawn(R"({ "name": "Music", "components": [ { "type": "AudioSource",
      "clip": "Audio/SFX/WaterStream", "loop": true, "playOnAwake": true } ] })");
  ASSERT_TRUE(music);
  auto* source = music->GetComponent<AudioSource>();
  ASSERT_TRUE(source->clip);
  // The clip lasts about 32 s, so it has wrapped once by now. Two events in the record, the start
  // on awake and the Play below, mean that wrapping adds none.
  RunSeconds(33);  // longer than the clip
  EXPECT_TRUE(source->IsPlaying());
  source->Play();
  // A reference to the live record, not a copy: the Stop caused by hiding the object shows up in
  // it further down.
  const auto& r = AudioBackend::Recorded();
  ASSERT_EQ(r.size(), 2u);
  for (const auto& e : r) {
    EXPECT_EQ(e.clip, "WaterStream");
    EXPECT_EQ(e.kind, AudioEventKind::Play);
    EXPECT_TRUE(e.loop);
  }
  music->SetActive(false);
  EXPECT_FALSE(source->IsPlaying()) << "hiding the object stops its sound";
  EXPECT_EQ(r.back().kind, AudioEventKind::Stop);
}

// The real mixer on SDL's dummy driver: voices start, layer and end.
TEST_F(AudioTest, MixerOutputPlaysLayeredVoices) {
  Boot();
  // InstallAudio works on the booted engine, so it comes after Boot. It falls back to the null
  // output when no device opens, and the test is then skipped, not failed.
  AudioBackend& out = InstallAudio(*engine, AudioOutput::Mixer);
  Install();
  if (out.IsNull()) GTEST_SKIP() << "no audio driver could be opened here";
  AudioSource& sfx = Source();
  auto accept = Audio::LoadClip("Audio/SFX/Accept");
  ASSERT_TRUE(accept && accept->GetNative());
  // The clips have the files' lengths, the music's (played as it decodes) from its pages.
  auto music = Audio::LoadClip("Audio/SFX/WaterStream");
  ASSERT_TRUE(music && music->GetNative());
  EXPECT_NEAR(music->Length(), 32.0f, 0.05f);
  EXPECT_NEAR(accept->Length(), testsupport::CommittedClip("Accept").Frames() / 44100.0f, 0.01f);
  sfx.PlayOneShot(accept);
  sfx.PlayOneShot(accept);
  EXPECT_TRUE(sfx.IsPlaying());
  // Both layered shots must end at once, as no frame runs before the check.
  sfx.Stop();
  EXPECT_FALSE(sfx.IsPlaying());
}

}  // namespace
