// How the game binary ends when what it needs is not there: no display, a data
// folder that takes no save, a report or figures file on a full disk. Each ends
// with a message and a non-zero status, where a run that carried on would have
// lost its work unseen.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "EngineFixture.h"

namespace {

struct GameExit {
  int status = -1;  // exit status; -1 when killed by a signal
  std::string err, out;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// `flumerush ARGS` under `env` (prefixed to the command), with the run's stderr and
// stdout kept (stdout goes to `out` instead when one is given).
GameExit RunGame(const std::string& args, const std::string& env = "", const std::string& out = "") {
  const std::string dir = testsupport::FreshDir("run");
  const std::string cmd = env + " timeout 120 " + std::string(FLUME_BINARY_DIR) + "/flumerush " + args + " > " +
                          (out.empty() ? dir + "/stdout" : out) + " 2> " + dir + "/stderr";
  const int raw = std::system(cmd.c_str());
  GameExit e;
  if (WIFEXITED(raw)) e.status = WEXITSTATUS(raw);
  e.err = Slurp(dir + "/stderr");
  e.out = Slurp(dir + "/stdout");
  return e;
}

std::string DataDir() { return " --data-dir " + testsupport::FreshDir("data"); }

TEST(RunEndingsTest, WithoutADisplayOnlyARunThatNeedsNoWindowGoesOn) {
  struct Case {
    const char* flags;
    int status;
  };
  const Case cases[] = {{"", 1}, {"--headless", 0}, {"--no-render", 0}};
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
  for (const Case& c : cases) {
    const GameExit e = RunGame(std::string(c.flags) + " --fixed-dt 0.0166667 --frames 30" + DataDir(), noDisplay);
    EXPECT_EQ(e.status, c.status) << "[" << c.flags << "]\n" << e.err;
    const bool said = e.err.find("no window could be opened") != std::string::npos;
    EXPECT_EQ(said, c.status != 0) << "[" << c.flags << "]\n" << e.err;
  }
}

TEST(RunEndingsTest, AutoplayOnADataFolderThatTakesNoSaveFails) {
  const std::string notAFolder = testsupport::FreshDir("file") + "/data";
  std::ofstream(notAFolder) << "a file where the data folder should be";
  const GameExit e = RunGame("--headless --no-render --fixed-dt 0.0166667 --seed 1 --autoplay --races 1 --report - "
                             "--data-dir " + notAFolder);
  EXPECT_EQ(e.status, 1) << e.err;
  EXPECT_NE(e.err.find("Progress cannot be saved"), std::string::npos) << e.err;
  EXPECT_NE(e.out.find("\"saved\":false"), std::string::npos) << "the report tells the result was not kept: " << e.out;
}

TEST(RunEndingsTest, AReportOrFiguresFileOnAFullDiskFailsTheRun) {
  const std::string race = "--headless --no-render --fixed-dt 0.0166667 --seed 1 --autoplay --races 1";
  struct Case {
    std::string args, out;
  };
  const Case cases[] = {
      {race + " --report /dev/full", ""},
      {race + " --report -", "/dev/full"},
      {"--headless --no-render --fixed-dt 0.0166667 --frames 30 --frame-stats /dev/full", ""},
  };
  for (const Case& c : cases) {
    const GameExit e = RunGame(c.args + DataDir(), "", c.out);
    EXPECT_EQ(e.status, 1) << c.args << "\n" << e.err;
    EXPECT_NE(e.err.find("[error]"), std::string::npos) << c.args << ": no word of it\n" << e.err;
  }
}

}  // namespace
