/*
 * Encodes a clip into the bytes of an Ogg Vorbis file, held in memory. The three header packets go
 * out first, then all samples are handed to libvorbis in chunks, and after the end mark the blocks
 * are drawn, encoded and packed into pages. One Encoder holds the library state for a single call
 * and frees it on every return.
 */
#include "OggVorbis.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>

#include "Synth.h"

namespace sfx {
namespace {

constexpr int kSerial = 0x464c5253;  // fixed, so the file is reproducible
constexpr size_t kChunk = 1024;

void Append(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

struct Encoder {
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state stream{};
  // Set once dsp and block are initialised, so an early return does not clear them.
  bool analysing = false;

  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    ogg_stream_init(&stream, kSerial);
  }
  ~Encoder() {
    ogg_stream_clear(&stream);
    if (analysing) {
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  // A copy would free the same library buffers twice.
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

}  // namespace

std::string OggVorbis(const Clip& clip, float quality) {
  const int channels = static_cast<int>(clip.channels.size());
  // Channel 0 sets the length, so every other channel must have at least as many samples.
  const size_t frames = clip.channels[0].size();
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, channels, kRate, quality) != 0) return {};
  vorbis_comment_add_tag(&e.comment, "TITLE", clip.name.c_str());
  vorbis_analysis_init(&e.dsp, &e.info);
  vorbis_block_init(&e.dsp, &e.block);
  e.analysing = true;

  std::string out;
  ogg_packet id, comments, codebooks;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &codebooks);
  ogg_stream_packetin(&e.stream, &id);
  ogg_stream_packetin(&e.stream, &comments);
  ogg_stream_packetin(&e.stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&e.stream, &page)) Append(out, page);  // audio starts on a fresh page

  // The last chunk may be short: 2500 frames go in as 1024, 1024 and 452.
  for (size_t at = 0; at < frames; at += kChunk) {
    const size_t n = std::min(kChunk, frames - at);
    float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
    for (int c = 0; c < channels; ++c)
      for (size_t i = 0; i < n; ++i) buffer[c][i] = static_cast<float>(std::clamp(clip.channels[c][at + i], -1.0, 1.0));
    vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
  }
  vorbis_analysis_wrote(&e.dsp, 0);  // the last page's sample position is the clip's length

  ogg_packet packet;
  while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
    vorbis_analysis(&e.block, nullptr);
    vorbis_bitrate_addblock(&e.block);
    // Pageout yields a page only once enough data has gathered; the flush after the loop writes
    // out the remainder.
    while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
      ogg_stream_packetin(&e.stream, &packet);
      while (ogg_stream_pageout(&e.stream, &page)) Append(out, page);
    }
  }
  while (ogg_stream_flush(&e.stream, &page)) Append(out, page);
  return out;
}

}  // namespace sfx
