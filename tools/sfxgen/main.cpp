// sfxgen: synthesises the game's sound effects as 16-bit 44.1 kHz WAV files and
// its loops (the music, the ride's water and wind) as Ogg Vorbis, each in its
// folder (SFX/, BGM/, Ride/). Usage: sfxgen [--ogg] OUTPUT_FOLDER (the game's is
// resources/Audio). With --ogg every clip is Ogg Vorbis: what the browser build
// ships, where the download matters more than the decoding.
// The output is byte-for-byte reproducible; the tests re-run it and compare.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Clips.h"
#include "OggVorbis.h"
#include "Synth.h"

namespace {

// About 110 kbit/s for the stereo music: the water and the bright top end stay clean.
// The ride's loops are noise, played under everything: they take a lower rate.
constexpr float kMusicQuality = 0.3f, kRideQuality = 0.1f;

void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

std::string Wav(const sfx::Clip& clip) {
  const uint16_t channels = static_cast<uint16_t>(clip.channels.size());
  const uint32_t frames = static_cast<uint32_t>(clip.channels[0].size());
  const uint32_t dataBytes = frames * channels * 2;
  std::string out = "RIFF";
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, channels);
  Put32(out, sfx::kRate);
  Put32(out, sfx::kRate * channels * 2);
  Put16(out, static_cast<uint16_t>(channels * 2));
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (uint32_t i = 0; i < frames; ++i)
    for (const auto& ch : clip.channels) {
      const long v = std::lround(std::fmax(-1.0, std::fmin(1.0, ch[i])) * 32767.0);
      Put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const bool allOgg = argc == 3 && std::string(argv[1]) == "--ogg";
  if (argc != 2 && !allOgg) {
    std::fprintf(stderr, "usage: sfxgen [--ogg] OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[argc - 1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const auto& clip : sfx::RenderAll()) {
    // Loops are long: compressed. The effects are short: PCM, ready to play.
    std::filesystem::create_directories(folder / clip.folder, ec);
    const bool ogg = clip.loop || allOgg;
    const auto file = folder / clip.folder / (clip.name + (ogg ? ".ogg" : ".wav"));
    const std::string bytes = ogg ? sfx::OggVorbis(clip, clip.folder == "Ride" ? kRideQuality : kMusicQuality) : Wav(clip);
    if (bytes.empty()) {
      std::fprintf(stderr, "sfxgen: cannot encode %s\n", file.c_str());
      return 1;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "sfxgen: cannot write %s\n", file.c_str());
      return 1;
    }
    std::printf("%s: %.2f s, %zu channel(s)\n", file.c_str(),
                static_cast<double>(clip.channels[0].size()) / sfx::kRate, clip.channels.size());
  }
  return 0;
}
