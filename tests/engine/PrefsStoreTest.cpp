#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "EngineFixture.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

#include <optional>
#include <set>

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

std::vector<std::string> FilesContaining(const std::string& dir, const std::string& fragment) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find(fragment) != std::string::npos) found.push_back(e.path().string());
  return found;
}

// Values whose text form once failed: infinite and NaN floats (written as
// null, so the whole file read as corrupt) and texts that are not UTF-8
// (the writer threw out of Flush).
TEST(PrefsStoreTest, EveryValueReadsBackAfterAReopen) {
  const std::string dir = testsupport::FreshDir("prefs-odd");
  const float inf = std::numeric_limits<float>::infinity();
  const std::string broken = "ab\xff\xfe\xc3";  // stray bytes and a cut-off sequence
  {
    PrefsStore s(dir);
    s.SetFloat("inf", inf);
    s.SetFloat("-inf", -inf);
    s.SetFloat("nan", std::nanf(""));
    s.SetString("broken", broken);
    s.SetInt("level", 12);
    LogCapture log;
    ASSERT_NO_THROW(EXPECT_TRUE(s.Flush()));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
  LogCapture log;
  PrefsStore s(dir);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "the file we wrote must read back whole";
  EXPECT_EQ(s.GetFloat("inf"), inf);
  EXPECT_EQ(s.GetFloat("-inf"), -inf);
  EXPECT_TRUE(std::isnan(s.GetFloat("nan", 1.0f)));
  EXPECT_EQ(s.GetString("broken"), broken);
  EXPECT_EQ(s.GetInt("level"), 12);
}

// One bad entry costs that entry only: it is copied aside, the rest is read.
TEST(PrefsStoreTest, BadEntriesAreKeptAsideAndTheRestIsRead) {
  const std::string dir = testsupport::FreshDir("prefs-entry");
  std::ofstream(dir + "/prefs.json")
      << R"({"_data": {"string": "{\"level\":9}"}, "f": {"float": null}, "i": {"int": 1e40}, "n": {"int": "7"}})";
  LogCapture log;
  {
    PrefsStore s(dir);
    EXPECT_EQ(s.GetString("_data"), "{\"level\":9}");
    EXPECT_FALSE(s.HasKey("f") || s.HasKey("i") || s.HasKey("n"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    s.SetInt("later", 1);
    ASSERT_TRUE(s.Flush());
  }
  const auto aside = FilesContaining(dir, "bad-entries");
  ASSERT_EQ(aside.size(), 1u);
  const Json kept = Json::parse(ReadAll(aside[0]));
  EXPECT_EQ(kept, Json::parse(R"({"f": {"float": null}, "i": {"int": 1e40}, "n": {"int": "7"}})"));
}

// Two bad files in the same second: names carried whole seconds only, so the
// second move replaced the first.
TEST(PrefsStoreTest, EveryFileMovedAsideKeepsItsOwnName) {
  const std::string dir = testsupport::FreshDir("prefs-twice");
  for (const char* text : {"first{", "second{", "third{"}) {
    std::ofstream(dir + "/prefs.json") << text;
    PrefsStore s(dir);
  }
  std::set<std::string> contents;
  for (const auto& f : FilesContaining(dir, "unreadable")) contents.insert(ReadAll(f));
  EXPECT_EQ(contents, (std::set<std::string>{"first{", "second{", "third{"}));
}

// A folder nothing can be renamed in: chmod for ordinary users, the
// immutable flag for root. Lifted when the guard goes.
class FrozenFolder {
 public:
  explicit FrozenFolder(const std::string& dir) : dir_(dir) {
    if (::geteuid() != 0) {
      frozen_ = ::chmod(dir.c_str(), 0555) == 0;
      return;
    }
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      frozen_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
  }
  ~FrozenFolder() { Thaw(); }
  bool Frozen() const { return frozen_; }
  void Thaw() {
    if (!frozen_) return;
    frozen_ = false;
    if (fd_ < 0) {
      ::chmod(dir_.c_str(), 0755);
      return;
    }
    int flags = 0;
    ::ioctl(fd_, FS_IOC_GETFLAGS, &flags);
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    ::close(fd_);
    fd_ = -1;
  }

 private:
  std::string dir_;
  int fd_ = -1;
  bool frozen_ = false;
};

// A move aside that failed was logged as done, and the next flush replaced
// the only copy of the file.
TEST(PrefsStoreTest, AnUnreadableFileThatCannotBeMovedIsNeverOverwritten) {
  const std::string dir = testsupport::FreshDir("prefs-stuck");
  const std::string bad = "{\"_data\": {\"string\": \"precious\"}, torn";
  std::ofstream(dir + "/prefs.json") << bad;
  LogCapture log;
  std::optional<PrefsStore> s;
  {
    FrozenFolder frozen(dir);
    if (!frozen.Frozen()) GTEST_SKIP() << "cannot make a folder unwritable here";
    s.emplace(dir);
  }
  EXPECT_TRUE(log.Contains("could not be moved aside"));
  EXPECT_FALSE(log.Contains("moved it to"));
  s->SetString("_data", "fresh");
  EXPECT_FALSE(s->Flush()) << "the folder is writable again, but the old file must stay";
  EXPECT_EQ(ReadAll(dir + "/prefs.json"), bad);
  EXPECT_TRUE(log.Contains("Preferences not saved"));
}

// Two processes on one data folder shared one temporary name: the second
// writer truncated and renamed the first one's file under it.
TEST(PrefsStoreTest, TwoStoresOnOneFolderBothSaveAndTheLastCompleteWriteWins) {
  const std::string dir = testsupport::FreshDir("prefs-two");
  PrefsStore first(dir), second(dir);
  const std::string big(20000, 'a');
  first.SetString("who", big);
  second.SetString("who", "second");
  bool interleaved = false;
  first.SetFaultHook([&](AtomicFile::Stage stage, size_t written) {
    if (stage == AtomicFile::Stage::Write && written >= 4096 && !interleaved) {
      interleaved = true;
      EXPECT_TRUE(second.Flush());  // the other process saves while this one is mid-write
    }
    return true;
  });
  EXPECT_TRUE(first.Flush());
  EXPECT_TRUE(interleaved);
  EXPECT_EQ(PrefsStore(dir).GetString("who"), big);
  EXPECT_TRUE(FilesContaining(dir, ".tmp").empty()) << "no temporary is left behind";
}

// A store that is no file at all, or too big or too deep to read safely: a pipe
// hung the start, a link to an endless device filled memory, and an entry of
// 100,000 nested lists overflowed the stack while being kept aside. Each is
// moved aside whole before parsing and the store starts empty.
TEST(PrefsStoreTest, AStoreTooOddToParseIsMovedAsideBeforeReading) {
  const auto deep = [](size_t n) { return "{\"a\": {\"int\": 1}, \"deep\": " + std::string(n, '[') + std::string(n, ']') + "}"; };
  const std::pair<const char*, std::function<void(const std::string&)>> cases[] = {
      {"a pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a link to an endless device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"a file past the size cap",
       [](const std::string& p) {
         std::ofstream(p) << "{\"a\": {\"int\": 1}}";
         std::filesystem::resize_file(p, 17u << 20);
       }},
      {"an entry nested 100,000 deep", [&](const std::string& p) { std::ofstream(p) << deep(100000); }},
      {"an entry nested 65 deep", [&](const std::string& p) { std::ofstream(p) << deep(64); }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    const std::string dir = testsupport::FreshDir("prefs-odd-file");
    make(dir + "/prefs.json");
    LogCapture log;
    PrefsStore s(dir);
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("moved it to"));
    EXPECT_EQ(FilesContaining(dir, "unreadable").size(), 1u);
    s.SetInt("a", 2);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(PrefsStore(dir).GetInt("a"), 2);
  }
  const std::string dir = testsupport::FreshDir("prefs-deep-enough");
  std::ofstream(dir + "/prefs.json") << deep(63);  // 64 with the outer object: the deepest the store reads
  LogCapture log;
  EXPECT_EQ(PrefsStore(dir).GetInt("a"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "only the bad entry is kept aside";
}

// Bad entries were written aside indented one space per level (a 50,000-deep
// list took gigabytes) and again at every start until something was saved.
TEST(PrefsStoreTest, BadEntriesAreKeptAsideCompactlyAndOnce) {
  const std::string dir = testsupport::FreshDir("prefs-aside-once");
  std::ofstream(dir + "/prefs.json") << R"({"a": {"int": 1}, "bad": {"int": [[1, 2], {"x": 3}]}})";
  for (int start = 0; start < 3; ++start) EXPECT_EQ(PrefsStore(dir).GetInt("a"), 1);
  const auto aside = FilesContaining(dir, "bad-entries");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadAll(aside[0]), "{\"bad\":{\"int\":[[1,2],{\"x\":3}]}}\n");
}

// Keys given twice were resolved without a word; the last one still wins.
TEST(PrefsStoreTest, DuplicateKeysAreLoggedAndTheLastWins) {
  const std::string dir = testsupport::FreshDir("prefs-twice-keyed");
  std::ofstream(dir + "/prefs.json") << R"({"a": {"int": 1}, "b": {"int": 5}, "a": {"int": 2}})";
  LogCapture log;
  PrefsStore s(dir);
  EXPECT_EQ(s.GetInt("a"), 2);
  EXPECT_EQ(s.GetInt("b"), 5);
  ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("\"a\" more than once; the last one is kept"));
}

}  // namespace
