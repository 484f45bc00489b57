#pragma once
// What an OGG Vorbis file says about itself without decoding a sample: its
// channels and rate (the identification header on the first page) and its
// length (the granule position of the stream's last page). Cheap enough to run
// on every load where no mixer decodes the file anyway.

#include <cstddef>
#include <string>

namespace engine {

struct OggVorbisInfo {
  int channels = 0;
  int frequency = 0;
  size_t frames = 0;
  bool framesKnown = false;  // false: no last page of the stream carries a length
};

/// Reads the headers of an OGG Vorbis file; false when the bytes do not start
/// with a Vorbis identification header on an Ogg page.
bool ReadOggVorbisHeader(const std::string& bytes, OggVorbisInfo& info);

}  // namespace engine
