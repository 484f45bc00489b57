// The committed sounds are exactly what tools/sfxgen makes, and they are clean:
// no clipping, no DC offset, silent edges on the effects, a seamless music loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "CommittedClip.h"
#include "EngineFixture.h"

namespace {

using testsupport::ClipPcm;
using testsupport::ReadBytes;
const std::filesystem::path& kCommitted = testsupport::kCommittedSounds;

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
    EXPECT_TRUE(ReadBytes(e.path()) == ReadBytes(committed)) << committed << " differs from what sfxgen makes";
  }
  EXPECT_EQ(files, 13u);
  // A stale file left beside its replacement would shadow it (NAME.wav is tried before NAME.ogg).
  for (const auto& e : std::filesystem::directory_iterator(kCommitted))
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(out) / e.path().filename()))
        << e.path() << " is committed but sfxgen does not make it";
}

TEST(SoundContentTest, ClipsAreCleanAndTheMusicLoopsWithoutAClick) {
  for (const auto& e : std::filesystem::directory_iterator(kCommitted)) {
    const std::string name = e.path().stem().string();
    const ClipPcm pcm = testsupport::ReadClipFile(e.path());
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
        // Across the seam the wave goes on as it does everywhere else: neither its
        // step nor its bend (second difference) stands out from the loud ones inside.
        std::vector<double> bends;
        for (size_t i = 2; i < frames; ++i) bends.push_back(std::fabs(at(i) - 2 * at(i - 1) + at(i - 2)));
        std::sort(steps.begin(), steps.end());
        std::sort(bends.begin(), bends.end());
        const double typicalStep = steps[steps.size() * 999 / 1000];
        const double typicalBend = bends[bends.size() * 999 / 1000];
        EXPECT_LE(std::fabs(at(frames - 1) - at(0)), typicalStep) << "the loop's seam jumps";
        EXPECT_LE(std::fabs(at(0) - 2 * at(frames - 1) + at(frames - 2)), typicalBend) << "the seam kinks";
        EXPECT_LE(std::fabs(at(1) - 2 * at(0) + at(frames - 1)), typicalBend) << "the seam kinks";
      } else {
        EXPECT_LT(std::fabs(at(0)), 0.01) << name << " starts with a click";
        EXPECT_LT(std::fabs(at(frames - 1)), 0.01) << name << " ends with a click";
      }
    }
  }
}

// The music plays for the whole session: a loop of at least 30 s whose
// quarters differ, not one short phrase repeated. It ships compressed, and
// decodes to whole bars (16 of four beats at 120 a minute): an encoder's
// padding or a lost first block would put the beat off at every wrap.
TEST(SoundContentTest, TheMusicIsALongLoopThatDoesNotRepeatItself) {
  const ClipPcm pcm = testsupport::ReadClipFile(kCommitted / "WaterStream.ogg");
  ASSERT_EQ(pcm.channels, 2);
  const size_t frames = pcm.Frames();
  EXPECT_GE(frames, 30u * 44100u);
  EXPECT_EQ(frames % (4 * 22050), 0u) << "the loop does not close on a bar";
  std::vector<double> mono(frames);
  for (size_t i = 0; i < frames; ++i) mono[i] = pcm.samples[2 * i] + pcm.samples[2 * i + 1];
  const size_t quarter = frames / 4;
  auto correlation = [&](size_t a, size_t b) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < quarter; ++i) {
      ab += mono[a * quarter + i] * mono[b * quarter + i];
      aa += mono[a * quarter + i] * mono[a * quarter + i];
      bb += mono[b * quarter + i] * mono[b * quarter + i];
    }
    return ab / std::sqrt(aa * bb);
  };
  for (size_t a = 0; a < 4; ++a)
    for (size_t b = a + 1; b < 4; ++b) EXPECT_LT(correlation(a, b), 0.8) << "quarters " << a << " and " << b << " repeat";
}

}  // namespace
