/*
 * Compares ReadPlainWavHeader with SDL's decoder on WAV files built in memory and on those stored
 * on disk. The in-memory files start from one well-formed 16-bit PCM layout, and most refused
 * cases spoil one property of it. Where the header is accepted, its numbers must equal SDL's;
 * where it is refused, only the refusal is checked.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>

#include "CommittedClip.h"
#include "engine/audio/WavHeader.h"

using namespace engine;

namespace {

// Stores the low byte first, as WAV requires. The string must already reach past at + 1, since
// indexing does not grow it.
void Put16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xff);
  b[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// A plain 16-bit PCM file of `frames` frames.
std::string Wav(int channels, int frequency, uint32_t frames) {
  // Two bytes per sample: 300 stereo frames take 300 * 2 * 2 = 1200 bytes.
  const uint32_t data = frames * static_cast<uint32_t>(channels) * 2;
  std::string b(44 + data, '\0');
  b.replace(0, 4, "RIFF");
  // The RIFF size leaves out its own 8-byte chunk header, so it is 44 + data - 8.
  Put32(b, 4, 36 + data);
  b.replace(8, 8, "WAVEfmt ");
  Put32(b, 16, 16);
  Put16(b, 20, 1);
  Put16(b, 22, static_cast<uint16_t>(channels));
  Put32(b, 24, static_cast<uint32_t>(frequency));
  // Bytes per second: 22050 Hz in stereo gives 22050 * 2 * 2 = 88200.
  Put32(b, 28, static_cast<uint32_t>(frequency * channels * 2));
  Put16(b, 32, static_cast<uint16_t>(channels * 2));
  Put16(b, 34, 16);
  b.replace(36, 4, "data");
  Put32(b, 40, data);
  for (uint32_t i = 0; i < data; ++i) b[44 + i] = static_cast<char>(i * 7);
  return b;
}

// When SDL refuses the bytes, readable stays false and the numbers stay zero.
struct SdlVerdict {
  bool readable = false;
  int channels = 0, frequency = 0;
  size_t frames = 0;
};
SdlVerdict AskSdl(const std::string& bytes) {
  SdlVerdict v;
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL close rw itself, on failure too, so no path here frees it. The sample buffer
  // is ours to free, but only after a successful load.
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return v;
  SDL_FreeWAV(buffer);
  v.readable = true;
  v.channels = spec.channels;
  v.frequency = spec.freq;
  // 16-bit stereo gives 16 / 8 * 2 = 4 bytes a frame, so 1200 bytes are 300 frames. The check on
  // the next line avoids dividing by zero.
  const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  v.frames = frameBytes > 0 ? length / static_cast<Uint32>(frameBytes) : 0;
  return v;
}

// Wherever the header is read without SDL it must say what SDL's decoder says;
// every other file is left to that decoder.
TEST(WavHeader, APlainFileReadsAsSdlReadsItAndEveryOtherIsLeftToSdl) {
  const std::string stereo = Wav(2, 22050, 300);
  std::string riffOff = stereo;
  // The 300 stereo frames hold 1200 bytes, so this size claims two bytes too many.
  Put32(riffOff, 4, 36 + 1200 + 2);
  std::string eightBit = Wav(1, 44100, 100);
  Put16(eightBit, 32, 1);
  Put16(eightBit, 34, 8);
  std::string floats = stereo;
  Put16(floats, 20, 3);
  std::string noChannels = stereo;
  Put16(noChannels, 22, 0);
  std::string oddBlock = stereo;
  // A stereo frame of 16-bit samples takes 4 bytes, not 3.
  Put16(oddBlock, 32, 3);
  std::string extraChunk = stereo;
  // The length 12 is passed because the literal holds zero bytes, at which a plain conversion
  // would stop. Offset 36 is where the data chunk began.
  extraChunk.insert(36, std::string("LIST\4\0\0\0abcd", 12));
  // The RIFF size is brought up to date, so the extra chunk is the only reason left to refuse the
  // file.
  Put32(extraChunk, 4, static_cast<uint32_t>(extraChunk.size() - 8));
  struct Case {
    const char* name;
    std::string bytes;
    bool plain;
  };
  const Case cases[] = {
      {"mono", Wav(1, 44100, 1000), true},
      {"stereo", stereo, true},
      {"no samples", Wav(1, 44100, 0), true},
      {"a torn last frame", stereo.substr(0, stereo.size() - 1), false},
      {"a RIFF size that does not add up", riffOff, false},
      {"8-bit samples", eightBit, false},
      {"float samples", floats, false},
      {"no channels", noChannels, false},
      {"a block size that fits no frame", oddBlock, false},
      {"another chunk before the samples", extraChunk, false},
      {"a header cut short", stereo.substr(0, 30), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlainWavInfo info;
    ASSERT_EQ(ReadPlainWavHeader(c.bytes, info), c.plain);
    if (!c.plain) continue;
    const SdlVerdict sdl = AskSdl(c.bytes);
    ASSERT_TRUE(sdl.readable) << SDL_GetError();
    EXPECT_EQ(info.channels, sdl.channels);
    EXPECT_EQ(info.frequency, sdl.frequency);
    EXPECT_EQ(info.frames, sdl.frames);
  }
}

// The game's own effects are all plain: a run without a mixer reads them without SDL.
TEST(WavHeader, EveryCommittedEffectIsAPlainFile) {
  int seen = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(testsupport::kCommittedSounds.parent_path())) {
    if (entry.path().extension() != ".wav") continue;
    SCOPED_TRACE(entry.path().string());
    const std::string bytes = testsupport::ReadBytes(entry.path());
    PlainWavInfo info;
    ASSERT_TRUE(ReadPlainWavHeader(bytes, info));
    const SdlVerdict sdl = AskSdl(bytes);
    EXPECT_EQ(info.frames, sdl.frames);
    EXPECT_EQ(info.frequency, sdl.frequency);
    ++seen;
  }
  // Without this count the test would pass on a folder with no WAV files.
  EXPECT_GT(seen, 10);
}

}  // namespace
