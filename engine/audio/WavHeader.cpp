/*
 * Matches a byte string against one exact WAV layout and derives the frame count from its data
 * size. The length check comes first because the readers below index without bounds checks, and
 * info is written only after every test has passed.
 */
#include "engine/audio/WavHeader.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {
constexpr size_t kHeaderBytes = 44;

uint32_t Le32(const std::string& b, size_t at) {
  uint32_t v = 0;
  // Starts at the highest byte, as the file is little-endian: 44 AC 00 00 in hex gives 44100.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}
uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
bool Tag(const std::string& b, size_t at, const char* tag) { return std::memcmp(b.data() + at, tag, 4) == 0; }
}  // namespace

bool ReadPlainWavHeader(const std::string& bytes, PlainWavInfo& info) {
  if (bytes.size() < kHeaderBytes || bytes.size() > UINT32_MAX) return false;
  if (!Tag(bytes, 0, "RIFF") || Le32(bytes, 4) != bytes.size() - 8 || !Tag(bytes, 8, "WAVE")) return false;
  if (!Tag(bytes, 12, "fmt ") || Le32(bytes, 16) != 16 || Le16(bytes, 20) != 1) return false;  // PCM
  const uint16_t channels = Le16(bytes, 22);
  const uint32_t frequency = Le32(bytes, 24);
  const uint16_t blockAlign = Le16(bytes, 32);
  const uint16_t bits = Le16(bytes, 34);
  if (channels == 0 || channels > 255 || frequency == 0 || frequency > INT_MAX) return false;
  // With channels at least 1, this also keeps blockAlign from being zero in the divisions below.
  if (bits != 16 || blockAlign != channels * 2) return false;
  if (!Tag(bytes, 36, "data")) return false;
  const uint32_t dataBytes = Le32(bytes, 40);
  // 1000 data bytes in blocks of 4 make 250 frames; an empty data chunk passes with 0 frames.
  if (dataBytes != bytes.size() - kHeaderBytes || dataBytes % blockAlign != 0) return false;
  info.channels = channels;
  info.frequency = static_cast<int>(frequency);
  info.frames = dataBytes / blockAlign;
  return true;
}

}  // namespace engine
