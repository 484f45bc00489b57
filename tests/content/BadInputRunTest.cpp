// The game binary over each folder of bad input in tests/fixtures/bad: it must
// end (no crash, no hang) with a clear message, exit status 0 or 2, and the
// save untouched or kept aside. Each case folder holds
//   expect.json  {"stderr": [fragments], "exit": [codes] (default [0, 2]),
//                 "args": [extra flags], "render": true (draw, so fonts load),
//                 "kept": [texts or stored entries the data folder must still hold]}
//   data/        copied into the run's data folder (the save)
//   resources/   laid over the shipped resource store
// Only exit status, stderr and the data folder are judged, not what the game shows.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "EngineFixture.h"
#include "engine/platform/Json.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCases = fs::path(FLUME_SOURCE_DIR) / "tests/fixtures/bad";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// `out` mirrors `real`, with `overlay`'s files in place of (or beside) real ones.
void LayOver(const fs::path& real, const fs::path& overlay, const fs::path& out) {
  fs::create_directories(out);
  for (const auto& e : fs::directory_iterator(real))
    if (!fs::exists(overlay / e.path().filename())) fs::create_directory_symlink(e.path(), out / e.path().filename());
  for (const auto& e : fs::directory_iterator(overlay)) {
    const fs::path name = e.path().filename();
    if (e.is_directory() && fs::is_directory(real / name)) LayOver(real / name, e.path(), out / name);
    else fs::copy(e.path(), out / name, fs::copy_options::recursive);
  }
}

// Whether the data folder still holds `kept`: a text in some file as it
// stands or as a stored text in a preferences file; an object as the stored
// form of some entry ({"int": 7}).
bool Holds(const fs::path& data, const engine::Json& kept) {
  for (const auto& e : fs::recursive_directory_iterator(data)) {
    if (!e.is_regular_file()) continue;
    const std::string bytes = ReadAll(e.path());
    if (kept.is_string() && bytes.find(kept.get<std::string>()) != std::string::npos) return true;
    const engine::Json j = engine::Json::parse(bytes, nullptr, false);
    if (j.is_object())
      for (const auto& [key, v] : j.items())
        if (v == kept || (v.is_object() && v.contains("string") && v["string"] == kept)) return true;
  }
  return false;
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kCases))
    if (e.is_directory()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class BadInputRunTest : public ::testing::TestWithParam<std::string> {};

TEST_P(BadInputRunTest, EndsWithAClearMessageAndKeepsTheSave) {
  const fs::path dir = kCases / GetParam();
  const engine::Json expect = engine::Json::parse(ReadAll(dir / "expect.json"));
  const fs::path run = testsupport::FreshDir("run-" + GetParam());
  const fs::path data = run / "data";
  fs::create_directories(data);
  if (fs::exists(dir / "data")) fs::copy(dir / "data", data, fs::copy_options::recursive);
  fs::path resources = FLUME_RESOURCES_DIR;
  if (fs::exists(dir / "resources")) {
    resources = run / "resources";
    LayOver(FLUME_RESOURCES_DIR, dir / "resources", resources);
  }

  std::string command = "timeout 120 " + std::string(FLUME_BINARY_DIR) + "/flumerush --headless" +
                        (expect.value("render", false) ? "" : " --no-render") +
                        " --fixed-dt 0.0166667 --frames 600 --data-dir '" + data.string() + "' --resources '" +
                        resources.string() + "'";
  for (const auto& a : expect.value("args", engine::Json::array())) command += " '" + a.get<std::string>() + "'";
  command += " > '" + (run / "stdout").string() + "' 2> '" + (run / "stderr").string() + "'";
  const int status = std::system(command.c_str());
  const std::string err = ReadAll(run / "stderr");
  SCOPED_TRACE(command + "\nstderr:\n" + err.substr(0, 4000));

  ASSERT_TRUE(WIFEXITED(status)) << "killed by a signal";
  const int code = WEXITSTATUS(status);
  ASSERT_NE(code, 124) << "did not end within 120 s";
  const engine::Json exits = expect.value("exit", engine::Json::array({0, 2}));
  EXPECT_NE(std::find(exits.begin(), exits.end(), engine::Json(code)), exits.end()) << "exit status " << code;
  for (const auto& fragment : expect.value("stderr", engine::Json::array()))
    EXPECT_NE(err.find(fragment.get<std::string>()), std::string::npos) << "stderr lacks: " << fragment;

  // The save: every text the case names is still there, and every file it
  // started with is still somewhere in the data folder, as it was or moved aside.
  for (const auto& text : expect.value("kept", engine::Json::array()))
    EXPECT_TRUE(Holds(data, text)) << "lost: " << text;
  if (fs::exists(dir / "data"))
    for (const auto& e : fs::directory_iterator(dir / "data")) {
      bool found = false;
      for (const auto& now : fs::directory_iterator(data)) found = found || ReadAll(now.path()) == ReadAll(e.path());
      EXPECT_TRUE(found || expect.contains("kept")) << e.path().filename() << " is neither untouched nor kept aside";
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BadInputRunTest, ::testing::ValuesIn(CaseNames()),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
