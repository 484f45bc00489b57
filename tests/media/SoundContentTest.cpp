// The committed sounds are exactly what tools/sfxgen makes, and they are clean:
// no clipping, no DC offset, silent edges on the effects, a seamless music loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "EngineFixture.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Pcm {
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
};

Pcm ParseWav(const std::string& b) {
  Pcm pcm;
  if (b.size() < 44 || b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE")) return pcm;
  pcm.channels = static_cast<uint8_t>(b[22]);
  pcm.samples.resize((b.size() - 44) / 2);
  for (size_t i = 0; i < pcm.samples.size(); ++i)
    pcm.samples[i] = static_cast<int16_t>(static_cast<uint8_t>(b[44 + 2 * i]) | (static_cast<uint8_t>(b[45 + 2 * i]) << 8));
  return pcm;
}

const std::filesystem::path kCommitted = std::filesystem::path(FLUME_RESOURCES_DIR) / "Audio" / "SFX";

TEST(SoundContentTest, GeneratorReproducesTheCommittedClips) {
  const std::string tool = std::string(FLUME_BINARY_DIR) + "/sfxgen";
  ASSERT_TRUE(std::filesystem::exists(tool)) << "build the sfxgen tool first";
  const std::string out = testsupport::FreshDir("sfxgen");
  ASSERT_EQ(std::system((tool + " " + out + " > /dev/null").c_str()), 0);
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(out)) {
    ++files;
    const auto committed = kCommitted / e.path().filename();
    ASSERT_TRUE(std::filesystem::exists(committed)) << committed << " is not committed";
    EXPECT_TRUE(ReadAll(e.path()) == ReadAll(committed)) << committed << " differs from what sfxgen makes";
  }
  EXPECT_EQ(files, 13u);
}

TEST(SoundContentTest, ClipsAreCleanAndTheMusicLoopsWithoutAClick) {
  for (const auto& e : std::filesystem::directory_iterator(kCommitted)) {
    const std::string name = e.path().stem().string();
    const Pcm pcm = ParseWav(ReadAll(e.path()));
    ASSERT_GT(pcm.channels, 0) << name;
    const size_t frames = pcm.samples.size() / pcm.channels;
    for (int c = 0; c < pcm.channels; ++c) {
      auto at = [&](size_t i) { return pcm.samples[i * pcm.channels + c] / 32768.0; };
      double sum = 0, peak = 0;
      std::vector<double> steps;
      for (size_t i = 0; i < frames; ++i) {
        sum += at(i);
        peak = std::max(peak, std::fabs(at(i)));
        if (i) steps.push_back(std::fabs(at(i) - at(i - 1)));
      }
      EXPECT_LT(peak, 0.95) << name << ": headroom, no clipping";
      EXPECT_GT(peak, 0.8) << name << ": normalised";
      EXPECT_LT(std::fabs(sum / frames), 0.001) << name << ": DC offset";
      if (name == "WaterStream") {
        std::sort(steps.begin(), steps.end());
        const double typicalLoud = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(at(frames - 1) - at(0)), typicalLoud) << "the loop's seam jumps";
      } else {
        EXPECT_LT(std::fabs(at(0)), 0.01) << name << " starts with a click";
        EXPECT_LT(std::fabs(at(frames - 1)), 0.01) << name << " ends with a click";
      }
    }
  }
}

}  // namespace
