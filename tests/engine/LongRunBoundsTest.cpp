// What a headless run records for tests (the null audio's requests, analytics
// events, vibration pulses) and the analytics file stay bounded over a run of
// thousands of races, keeping the latest entries; the file is rotated, not cut.

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/loop/Analytics.h"
#include "engine/platform/Vibration.h"

namespace {

using namespace engine;

class LongRunBoundsTest : public testsupport::EngineFixture {};

TEST_F(LongRunBoundsTest, RecordsKeepTheirLatestEntriesAndStayBounded) {
  constexpr int kMany = 10000;
  ASSERT_GT(kMany, static_cast<int>(2 * AudioBackend::kRecordKept));
  AudioBackend& audio = AudioBackend::Current();
  ASSERT_TRUE(audio.IsNull());
  for (int i = 0; i < kMany; ++i) {
    audio.Record({"clip" + std::to_string(i), "source", AudioEventKind::OneShot, false, false, 1});
    Analytics::LogEvent("level_start", "level", std::to_string(i));
    Vibration::Vibrate(1 + i % 100);
  }
  const auto& sounds = AudioBackend::Recorded();
  EXPECT_GE(sounds.size(), AudioBackend::kRecordKept);
  EXPECT_LE(sounds.size(), 2 * AudioBackend::kRecordKept);
  EXPECT_EQ(sounds.back().clip, "clip" + std::to_string(kMany - 1));
  EXPECT_EQ(sounds[sounds.size() - 2].clip, "clip" + std::to_string(kMany - 2)) << "in order";

  const auto& events = Analytics::Events();
  EXPECT_GE(events.size(), Analytics::kEventsKept);
  EXPECT_LE(events.size(), 2 * Analytics::kEventsKept);
  EXPECT_EQ(events.back().parameters[0].second, std::to_string(kMany - 1));

  const auto& pulses = Vibration::Pulses();
  EXPECT_GE(pulses.size(), Vibration::kPulsesKept);
  EXPECT_LE(pulses.size(), 2 * Vibration::kPulsesKept);
  EXPECT_EQ(pulses.back(), 1 + (kMany - 1) % 100);
}

TEST_F(LongRunBoundsTest, TheAnalyticsFileIsRotatedPastItsLimit) {
  namespace fs = std::filesystem;
  const std::string file = engine->DataDir() + "/analytics.jsonl";
  int written = 0;
  for (; written < 20000 && !fs::exists(file + ".1"); ++written) Analytics::LogEvent("level_end", "level", "7");
  ASSERT_TRUE(fs::exists(file + ".1")) << "never rotated";
  for (int i = 0; i < 2 * written; ++i) Analytics::LogEvent("level_end", "level", std::to_string(i));
  EXPECT_LE(fs::file_size(file), Analytics::kFileLimit + 256);
  EXPECT_LE(fs::file_size(file + ".1"), Analytics::kFileLimit + 256);
  EXPECT_FALSE(fs::exists(file + ".2")) << "one previous file, no more";
  // The newest line is the last one of the current file, whole.
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  EXPECT_NE(last.find("\"level\":\"" + std::to_string(2 * written - 1) + "\""), std::string::npos) << last;
}

}  // namespace
