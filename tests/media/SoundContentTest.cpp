// The committed sounds are exactly what tools/sfxgen makes, and they are clean:
// no clipping, no DC offset, silent edges on the effects, seamless loops (the
// two musics, the ride's water and wind).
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
const std::filesystem::path kCommitted = std::filesystem::path(FLUME_RESOURCES_DIR) / "Audio";

std::vector<std::filesystem::path> Files(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), folder));
  std::sort(files.begin(), files.end());
  return files;
}

TEST(SoundContentTest, GeneratorReproducesTheCommittedClips) {
  const std::string tool = std::string(FLUME_BINARY_DIR) + "/sfxgen";
  ASSERT_TRUE(std::filesystem::exists(tool)) << "build the sfxgen tool first";
  const std::string out = testsupport::FreshDir("sfxgen");
  ASSERT_EQ(std::system((tool + " " + out + " > /dev/null").c_str()), 0);
  const auto made = Files(out);
  for (const auto& f : made) {
    const auto committed = kCommitted / f;
    ASSERT_TRUE(std::filesystem::exists(committed)) << committed << " is not committed";
    EXPECT_TRUE(ReadBytes(std::filesystem::path(out) / f) == ReadBytes(committed))
        << committed << " differs from what sfxgen makes";
  }
  EXPECT_EQ(made.size(), 13u + 1 + 4) << "the effects and the menu music, the race music, the ride's four";
  // A stale file left beside its replacement would shadow it (NAME.wav is tried before NAME.ogg).
  EXPECT_EQ(Files(kCommitted), made) << "a committed sound that sfxgen does not make";
}

TEST(SoundContentTest, ClipsAreCleanAndTheMusicLoopsWithoutAClick) {
  for (const auto& f : Files(kCommitted)) {
    const std::string name = f.string();
    const bool loop = f.extension() == ".ogg";
    const ClipPcm pcm = testsupport::ReadClipFile(kCommitted / f);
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
      if (loop) {
        // Across the seam the wave goes on as it does everywhere else: neither its
        // step nor its bend (second difference) stands out from the loud ones inside.
        std::vector<double> bends;
        for (size_t i = 2; i < frames; ++i) bends.push_back(std::fabs(at(i) - 2 * at(i - 1) + at(i - 2)));
        std::sort(steps.begin(), steps.end());
        std::sort(bends.begin(), bends.end());
        const double typicalStep = steps[steps.size() * 999 / 1000];
        const double typicalBend = bends[bends.size() * 999 / 1000];
        EXPECT_LE(std::fabs(at(frames - 1) - at(0)), typicalStep) << name << ": the loop's seam jumps";
        EXPECT_LE(std::fabs(at(0) - 2 * at(frames - 1) + at(frames - 2)), typicalBend) << name << ": the seam kinks";
        EXPECT_LE(std::fabs(at(1) - 2 * at(0) + at(frames - 1)), typicalBend) << name << ": the seam kinks";
      } else {
        EXPECT_LT(std::fabs(at(0)), 0.01) << name << " starts with a click";
        EXPECT_LT(std::fabs(at(frames - 1)), 0.01) << name << " ends with a click";
      }
    }
  }
}

// Each music plays for minutes on end: a loop of at least 30 s whose quarters
// differ, not one short phrase repeated. It ships compressed, and decodes to
// whole bars (16 of four beats): an encoder's padding or a lost first block
// would put the beat off at every wrap. The menu and the race have their own.
TEST(SoundContentTest, EachMusicIsALongLoopThatDoesNotRepeatItself) {
  const std::pair<const char*, size_t> musics[] = {{"SFX/WaterStream.ogg", 22050}, {"BGM/Race.ogg", 21000}};
  std::vector<std::vector<double>> monos;
  for (const auto& [file, beat] : musics) {
    const ClipPcm pcm = testsupport::ReadClipFile(kCommitted / file);
    ASSERT_EQ(pcm.channels, 2) << file;
    const size_t frames = pcm.Frames();
    EXPECT_GE(frames, 30u * 44100u) << file;
    EXPECT_EQ(frames % (4 * beat), 0u) << file << ": the loop does not close on a bar";
    std::vector<double> mono(frames);
    for (size_t i = 0; i < frames; ++i) mono[i] = pcm.samples[2 * i] + pcm.samples[2 * i + 1];
    monos.push_back(mono);
  }
  auto correlation = [](const std::vector<double>& x, size_t a, const std::vector<double>& y, size_t b, size_t n) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
      ab += x[a + i] * y[b + i];
      aa += x[a + i] * x[a + i];
      bb += y[b + i] * y[b + i];
    }
    return ab / std::sqrt(aa * bb);
  };
  for (size_t m = 0; m < monos.size(); ++m) {
    const size_t quarter = monos[m].size() / 4;
    for (size_t a = 0; a < 4; ++a)
      for (size_t b = a + 1; b < 4; ++b)
        EXPECT_LT(correlation(monos[m], a * quarter, monos[m], b * quarter, quarter), 0.8)
            << musics[m].first << ": quarters " << a << " and " << b << " repeat";
  }
  const size_t n = std::min(monos[0].size(), monos[1].size());
  EXPECT_LT(std::fabs(correlation(monos[0], 0, monos[1], 0, n)), 0.3) << "the race plays the menu's music";
}

}  // namespace
