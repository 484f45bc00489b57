// The OGG decoder used to check clips when no mixer is open (the mixer decodes
// its own copy). Kept in its own file: the decoder is third-party C code.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioNative.h"

// The browser build's mixer links its own copy of this decoder with the same
// C names: the engine's copy gets names of its own.
#define stb_vorbis_close engine_stb_vorbis_close
#define stb_vorbis_decode_filename engine_stb_vorbis_decode_filename
#define stb_vorbis_decode_frame_pushdata engine_stb_vorbis_decode_frame_pushdata
#define stb_vorbis_decode_memory engine_stb_vorbis_decode_memory
#define stb_vorbis_flush_pushdata engine_stb_vorbis_flush_pushdata
#define stb_vorbis_get_comment engine_stb_vorbis_get_comment
#define stb_vorbis_get_error engine_stb_vorbis_get_error
#define stb_vorbis_get_file_offset engine_stb_vorbis_get_file_offset
#define stb_vorbis_get_frame_float engine_stb_vorbis_get_frame_float
#define stb_vorbis_get_frame_short engine_stb_vorbis_get_frame_short
#define stb_vorbis_get_frame_short_interleaved engine_stb_vorbis_get_frame_short_interleaved
#define stb_vorbis_get_info engine_stb_vorbis_get_info
#define stb_vorbis_get_sample_offset engine_stb_vorbis_get_sample_offset
#define stb_vorbis_get_samples_float engine_stb_vorbis_get_samples_float
#define stb_vorbis_get_samples_float_interleaved engine_stb_vorbis_get_samples_float_interleaved
#define stb_vorbis_get_samples_short engine_stb_vorbis_get_samples_short
#define stb_vorbis_get_samples_short_interleaved engine_stb_vorbis_get_samples_short_interleaved
#define stb_vorbis_open_file engine_stb_vorbis_open_file
#define stb_vorbis_open_file_section engine_stb_vorbis_open_file_section
#define stb_vorbis_open_filename engine_stb_vorbis_open_filename
#define stb_vorbis_open_memory engine_stb_vorbis_open_memory
#define stb_vorbis_open_pushdata engine_stb_vorbis_open_pushdata
#define stb_vorbis_seek engine_stb_vorbis_seek
#define stb_vorbis_seek_frame engine_stb_vorbis_seek_frame
#define stb_vorbis_seek_start engine_stb_vorbis_seek_start
#define stb_vorbis_stream_length_in_samples engine_stb_vorbis_stream_length_in_samples
#define stb_vorbis_stream_length_in_seconds engine_stb_vorbis_stream_length_in_seconds

// The decoder casts powers that it compares with a code book's entry count
// (below 2^24) to int, and a damaged book's dimension makes them overflow.
// Capped at the largest int they compare the same.
static double engine_vorbis_pow(double base, double exponent) {
  return std::min(std::pow(base, exponent), 2147483647.0);
}
#include <math.h>  // before the name is taken over: the decoder includes it too
#define pow engine_vorbis_pow

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop
#undef L
#undef C
#undef R
#undef pow

namespace engine {

namespace {

// The comment header (the stream's second packet) joined from its pages; empty
// when the file ends before the packet does.
std::string CommentPacket(const std::string& bytes) {
  std::string packet;
  int index = 0;
  size_t page = 0;
  while (page + 27 <= bytes.size() && bytes.compare(page, 4, "OggS") == 0) {
    const size_t segments = static_cast<unsigned char>(bytes[page + 26]);
    size_t data = page + 27 + segments;
    if (data > bytes.size()) return {};
    for (size_t s = 0; s < segments; ++s) {
      const size_t lace = static_cast<unsigned char>(bytes[page + 27 + s]);
      if (data + lace > bytes.size()) return {};
      if (index == 1) packet.append(bytes, data, lace);
      data += lace;
      if (lace < 255 && index++ == 1) return packet;
    }
    page = data;
  }
  return {};
}

// The decoder trusts the comment header's counts and lengths, and when one is
// too large its clean-up walks a list it never allocated. Every count and
// length must fit inside the packet before the decoder sees it.
bool CommentHeaderFits(const std::string& bytes) {
  const std::string packet = CommentPacket(bytes);
  if (packet.size() < 7 || packet[0] != 3 || packet.compare(1, 6, "vorbis") != 0) return false;
  size_t at = 7;
  auto read32 = [&](uint64_t& value) {
    if (packet.size() - at < 4) return false;
    value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(packet[at + i]);
    at += 4;
    return true;
  };
  uint64_t length = 0, count = 0;
  if (!read32(length) || length > packet.size() - at) return false;
  at += length;
  if (!read32(count) || count > (packet.size() - at) / 4) return false;
  for (uint64_t i = 0; i < count; ++i) {
    if (!read32(length) || length > packet.size() - at) return false;
    at += length;
  }
  return true;
}

}  // namespace

// The decoder's working memory comes from one buffer of ours: on a failed open
// it frees only part of what it took (a damaged code book's lengths leaked),
// and a damaged header can ask for any amount. Too small a buffer is retried
// larger, up to a cap no real clip comes near.
constexpr size_t kFirstWorkingBytes = 256u << 10;
constexpr size_t kMostWorkingBytes = 32u << 20;

bool DecodeVorbis(const std::string& bytes, int& channels, int& frequency, std::vector<int16_t>& samples) {
  if (!CommentHeaderFits(bytes)) return false;
  std::vector<char> working;
  stb_vorbis* v = nullptr;
  for (size_t size = kFirstWorkingBytes; !v && size <= kMostWorkingBytes; size *= 2) {
    working.assign(size, 0);
    stb_vorbis_alloc alloc{working.data(), static_cast<int>(working.size())};
    int error = 0;
    v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                               &error, &alloc);
    if (!v && error != VORBIS_outofmem) return false;
  }
  if (!v) return false;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  channels = info.channels;
  frequency = static_cast<int>(info.sample_rate);
  samples.clear();
  // Converted here, not by the decoder: its integer trick overflows on the
  // huge or NaN values a damaged stream decodes to.
  float** output = nullptr;
  for (int n; (n = stb_vorbis_get_frame_float(v, nullptr, &output)) > 0;)
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c) {
        const float x = output[c][i] * 32768.0f;
        samples.push_back(static_cast<int16_t>(x == x ? std::lrint(std::clamp(x, -32768.0f, 32767.0f)) : 0));
      }
  stb_vorbis_close(v);
  return channels > 0 && !samples.empty();
}

bool VorbisHeadersOpen(const std::string& bytes) {
  if (!CommentHeaderFits(bytes)) return false;
  std::vector<char> working;
  for (size_t size = kFirstWorkingBytes; size <= kMostWorkingBytes; size *= 2) {
    working.assign(size, 0);
    stb_vorbis_alloc alloc{working.data(), static_cast<int>(working.size())};
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                           static_cast<int>(bytes.size()), &error, &alloc);
    if (v) {
      stb_vorbis_close(v);
      return true;
    }
    if (error != VORBIS_outofmem) return false;
  }
  return false;
}

struct VorbisStream::Decoder {
  std::vector<char> working;
  stb_vorbis* v = nullptr;
  ~Decoder() {
    if (v) stb_vorbis_close(v);
  }
  // The decoder's error, 0 when it opened.
  int Open(const std::string& bytes, size_t size) {
    working.assign(size, 0);
    stb_vorbis_alloc alloc{working.data(), static_cast<int>(working.size())};
    int error = 0;
    v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                               &error, &alloc);
    return v ? 0 : error ? error : VORBIS_unexpected_eof;
  }
};

std::unique_ptr<VorbisStream> VorbisStream::Open(std::shared_ptr<const std::string> bytes) {
  if (!bytes || !CommentHeaderFits(*bytes)) return nullptr;
  auto d = std::make_unique<Decoder>();
  for (size_t size = kFirstWorkingBytes; size <= kMostWorkingBytes && !d->v; size *= 2)
    if (d->Open(*bytes, size) != VORBIS_outofmem && !d->v) return nullptr;
  if (!d->v) return nullptr;
  // A voice holds its decoder for as long as it plays: reopened in just the
  // memory the headers turned out to need (the first buffer is a guess).
  const stb_vorbis_info info = stb_vorbis_get_info(d->v);
  const size_t need = size_t{info.setup_memory_required} +
                      std::max(size_t{info.setup_temp_memory_required}, size_t{info.temp_memory_required}) + (4u << 10);
  if (need < d->working.size()) {
    auto tight = std::make_unique<Decoder>();
    if (tight->Open(*bytes, need) == 0) d = std::move(tight);
  }
  auto s = std::unique_ptr<VorbisStream>(new VorbisStream);
  s->channels_ = info.channels;
  s->frequency_ = static_cast<int>(info.sample_rate);
  s->bytes_ = std::move(bytes);
  s->decoder_ = std::move(d);
  return s->channels_ > 0 ? std::move(s) : nullptr;
}

VorbisStream::~VorbisStream() = default;

size_t VorbisStream::DecodeNext(std::vector<int16_t>& out) {
  float** output = nullptr;
  const int n = stb_vorbis_get_frame_float(decoder_->v, nullptr, &output);
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < channels_; ++c) {
      const float x = output[c][i] * 32768.0f;  // converted as DecodeVorbis does
      out.push_back(static_cast<int16_t>(x == x ? std::lrint(std::clamp(x, -32768.0f, 32767.0f)) : 0));
    }
  return n > 0 ? static_cast<size_t>(n) : 0;
}

void VorbisStream::Rewind() { stb_vorbis_seek_start(decoder_->v); }

bool ProbeVorbis(const std::string& bytes, int& channels, int& frequency, size_t& frames) {
  std::vector<int16_t> samples;
  if (!DecodeVorbis(bytes, channels, frequency, samples)) return false;
  frames = samples.size() / static_cast<size_t>(channels);
  return true;
}

}  // namespace engine
