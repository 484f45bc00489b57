#include "engine/audio/OggHeader.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {
constexpr size_t kPageHeader = 27;  // up to and with the segment count

uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint64_t Le64(const unsigned char* p) { return static_cast<uint64_t>(Le32(p)) | static_cast<uint64_t>(Le32(p + 4)) << 32; }

// A page header at `at` whose segment table fits in the file; its body's size in `body`.
bool PageAt(const unsigned char* d, size_t size, size_t at, size_t& body) {
  if (at + kPageHeader > size || std::memcmp(d + at, "OggS", 4) != 0 || d[at + 4] != 0) return false;
  const size_t segments = d[at + 26];
  if (at + kPageHeader + segments > size) return false;
  body = 0;
  for (size_t i = 0; i < segments; ++i) body += d[at + kPageHeader + i];
  return true;
}
}  // namespace

bool ReadOggVorbisHeader(const std::string& bytes, OggVorbisInfo& info) {
  info = {};
  const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  size_t body = 0;
  // The first page holds the identification packet alone: type 1, "vorbis",
  // version 0, channels, rate, bitrates, block sizes and the framing bit.
  constexpr size_t kIdent = 30;
  if (!PageAt(d, size, 0, body) || body < kIdent) return false;
  const unsigned char* id = d + kPageHeader + d[26];
  if (id + kIdent > d + size || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0 || Le32(id + 7) != 0) return false;
  const int channels = id[11];
  const uint32_t rate = Le32(id + 12);
  if (channels == 0 || rate == 0 || rate > 768000 || (id[29] & 1) == 0) return false;
  info.channels = channels;
  info.frequency = static_cast<int>(rate);
  // The last page of this stream, found from the end: its granule position is
  // the number of sample frames the whole stream decodes to.
  const uint32_t serial = Le32(d + 14);
  for (size_t at = size >= kPageHeader ? size - kPageHeader : 0; at > 0; --at) {
    if (d[at] != 'O' || !PageAt(d, size, at, body) || Le32(d + at + 14) != serial) continue;
    if (at + kPageHeader + d[at + 26] + body > size) continue;  // a cut page: look further back
    const uint64_t granule = Le64(d + at + 6);
    if (granule == ~uint64_t{0} || granule == 0) continue;  // no packet ends on it, or only headers do
    info.frames = static_cast<size_t>(granule);
    info.framesKnown = true;
    break;
  }
  return true;
}

}  // namespace engine
