#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EngineFixture.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

using namespace engine;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(PrefsStoreTest, ValuesSurviveAReopen) {
  const std::string dir = testsupport::FreshDir("prefs");
  {
    PrefsStore s(dir);
    s.SetInt("i", -7);
    s.SetFloat("f", 0.25f);
    s.SetString("s", "héllo \"quoted\"");
    s.SetString("gone", "x");
    s.DeleteKey("gone");
    ASSERT_TRUE(s.Flush());
  }
  PrefsStore s(dir);
  EXPECT_EQ(s.GetInt("i"), -7);
  EXPECT_EQ(s.GetFloat("f"), 0.25f);
  EXPECT_EQ(s.GetString("s"), "héllo \"quoted\"");
  EXPECT_FALSE(s.HasKey("gone"));
  EXPECT_EQ(s.GetInt("s", 5), 5) << "a text read as an int gives the fallback";
  EXPECT_EQ(s.GetString("absent", "dflt"), "dflt");
}

// A crash anywhere inside a flush leaves the old content or the new one.
TEST(PrefsStoreTest, InterruptedFlushNeverTearsTheFile) {
  const std::string dir = testsupport::FreshDir("prefs-crash");
  {
    PrefsStore s(dir);
    s.SetString("record", "old");
    ASSERT_TRUE(s.Flush());
  }
  const std::string big(20000, 'n');  // several write chunks
  for (auto stage : {AtomicFile::Stage::Open, AtomicFile::Stage::Write, AtomicFile::Stage::Sync,
                     AtomicFile::Stage::Rename}) {
    for (size_t at : {size_t{0}, size_t{4096}, size_t{16384}}) {
      {
        PrefsStore s(dir);
        ASSERT_EQ(s.GetString("record"), "old");
        s.SetFaultHook([&](AtomicFile::Stage st, size_t written) { return !(st == stage && written >= at); });
        s.SetString("record", big);
        s.Flush();  // "crashes" at the chosen point, or completes if it never got there
      }
      PrefsStore after(dir);
      const std::string v = after.GetString("record");
      EXPECT_TRUE(v == "old" || v == big) << "stage " << static_cast<int>(stage) << " at " << at;
      if (v == big) {  // completed: put the old value back for the next round
        after.SetString("record", "old");
        after.Flush();
      }
    }
  }
}

TEST(PrefsStoreTest, UnreadableFileIsMovedAsideAndStoreStartsEmpty) {
  const std::string dir = testsupport::FreshDir("prefs-bad");
  std::ofstream(dir + "/prefs.json") << "{\"a\": {\"int\": 1}, truncated";
  LogCapture log;
  PrefsStore s(dir);
  EXPECT_FALSE(s.HasKey("a"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find("unreadable") != std::string::npos) {
      ++aside;
      EXPECT_EQ(ReadAll(e.path().string()), "{\"a\": {\"int\": 1}, truncated") << "nothing is lost";
    }
  EXPECT_EQ(aside, 1);
}

}  // namespace
